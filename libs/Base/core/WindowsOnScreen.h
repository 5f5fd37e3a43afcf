#pragma once

#include <QMargins>
#include <QObject>

class QWidget;
class QWindow;

namespace Base {

/// Keeps every window of widgets that the application shows, and every dialog among them, on its screen: as it is
/// shown, and again whenever it is exposed in another room than before, as once the window manager has put its frame
/// round it, its minimum and its size are cut to the room that the screen leaves, frame included, and it is moved
/// wholly into that room. A large scale factor or a small
/// screen then pushes no edge of a window, and no button there, off the screen; what does not fit scrolls or is
/// laid out closer. A maximised or full-screen window keeps the size that the window manager gives it.
///
/// The QML windows fit themselves in the same way. GUI thread only.
class WindowsOnScreen : public QObject
{
    Q_OBJECT

public:
    /// Watches the windows of `application` until it is destroyed.
    explicit WindowsOnScreen(QObject& application);

    /// Cuts `window` to the room that its screen leaves it, as described above.
    static void fit(QWidget& window);

    /// The frame that the window manager draws round `window`, in the window's own pixels. Under a scale factor each
    /// side counts a pixel more: Qt rounds a side to whole pixels of the window, so a side narrower than half of one,
    /// as a one-pixel border is at 300 %, would count as none, and the window with its frame would not fit.
    static QMargins frameOf(const QWindow& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace Base
