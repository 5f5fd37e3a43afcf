#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickView>

namespace Mvvm::Qml {

class DialogView;

/// Keeps a window and its root item in step, as `Dialog` describes, and tells the host when the window closes.
class DialogCallbacks : public QObject
{
    Q_OBJECT

public:
    /// The view has its root item, and outlives this object.
    explicit DialogCallbacks(DialogView& view);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    /// The window has been hidden and is not needed any more.
    void dialogClosed(QPointer<QQuickView> dialog);
    /// The main window was closed while that does not quit the application: it is only hidden, and keeps its native
    /// window for when it comes back.
    void mainWindowClosed();

protected slots:
    void onTitleChanged();
    void onViewFullScreenChanged();
    void onWidthChanged();
    void onHeightChanged();
    /// Brings a hidden or minimised window back.
    void onDockIconClicked();

private:
    void followRootProperty(const char* name, const char* slot);
    void callRoot(const char* signature);

    void recordGeometry();
    void recordState();
    void onShown();
    void onHidden();
    /// Whether the main window is to wait in the tray once closed, rather than quit the application.
    bool waitsInTray() const;
    void hideForTheTray();
    /// Whether a window that does not wait in the tray may close now.
    bool acceptClose();
    void onStateChanged();

    DialogView& m_view;
    /// The event's own old state is the new one when the program itself made the change.
    Qt::WindowStates m_lastState;
};

} // namespace Mvvm::Qml
