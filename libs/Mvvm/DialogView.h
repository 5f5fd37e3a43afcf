#pragma once

#include <QQuickView>

#include <memory>

namespace Mvvm::Qml {

class DialogCallbacks;

/// One window of the dialog host.
class DialogView : public QQuickView
{
    Q_OBJECT

public:
    /// The root item's property that holds the view model.
    static constexpr char viewModelProperty[] = "viewModel";

    /// Prepares the window for a `Dialog::DialogType`. `viewModel` may be invalid and `parent` null.
    DialogView(int type, const QVariant& viewModel, QWindow* parent);
    ~DialogView() override;

    /// Creates the root item and sets the window up as that asks. Throws `std::runtime_error` with QML's errors.
    void load(const QUrl& url);
    /// Null before `load`.
    DialogCallbacks* callbacks() const { return m_callbacks.get(); }

    /// Makes the root item's view model null.
    void releaseViewModel();

    bool isMainWindow() const;
    bool isResizable() const;
    /// Invalid if the root item has no such property.
    QVariant rootProperty(const char* name) const;
    /// Works on a window that the user cannot resize, too.
    void forceSize(const QSize& size);

    /// Shows and raises the window. Unlike `show`, it leaves a maximised window so.
    void bringForward();
    /// Shows the window and returns when it has been hidden.
    void exec();

protected:
    void exposeEvent(QExposeEvent* event) override;

private:
    void setType(int type, QWindow* parent);
    void setViewModel(const QVariant& viewModel);
    void applyTitleAndLimits();
    void applyFlags();
    /// Fits the window to `screen` now and whenever the part of it that windows may take changes.
    void followScreen(QScreen* screen);
    /// The available part of the window's screen, less the frame.
    QSize room() const;
    /// Keeps the minimum size, and the size, within `room`.
    void fitToScreen();

    std::unique_ptr<DialogCallbacks> m_callbacks;
    /// What the root item asks for, before the screen bounds it.
    QSize m_wantedMinimumSize;
    /// The room that the window was last fitted to.
    QSize m_fittedRoom;
    QMetaObject::Connection m_screenConnection;
};

} // namespace Mvvm::Qml
