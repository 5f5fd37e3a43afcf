#include <Base/core/WindowsOnScreen.h>

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace Base {
namespace {

/// The room that a window was last fitted to, kept on the widget.
constexpr char fittedRoomProperty[] = "_pelmora_fittedRoom";

/// Windows and dialogs; not menus, tooltips and the like, which place themselves.
bool isFramedWindow(const QWidget& widget)
{
    const Qt::WindowType type = widget.windowType();
    return widget.isWindow() && (type == Qt::Window || type == Qt::Dialog);
}

/// `rect` moved as little as it takes to lie within `room`, or to begin at its top left where it is larger.
QRect movedInto(const QRect& rect, const QRect& room)
{
    const int x = std::max(room.left(), std::min(rect.left(), room.right() - rect.width() + 1));
    const int y = std::max(room.top(), std::min(rect.top(), room.bottom() - rect.height() + 1));
    return {QPoint(x, y), rect.size()};
}

/// The part of the window's screen that windows may take, less the window's frame.
QRect roomFor(const QWidget& window)
{
    const QWindow* const handle = window.windowHandle();
    const QMargins frame = handle ? WindowsOnScreen::frameOf(*handle) : QMargins();
    return window.screen() ? window.screen()->availableGeometry().marginsRemoved(frame) : QRect();
}

} // namespace

QMargins WindowsOnScreen::frameOf(const QWindow& window)
{
    const QMargins frame = window.frameMargins();
    return window.devicePixelRatio() > 1 ? frame + QMargins(1, 1, 1, 1) : frame;
}

WindowsOnScreen::WindowsOnScreen(QObject& application) : QObject(&application)
{
    application.installEventFilter(this);
}

void WindowsOnScreen::fit(QWidget& window)
{
    const QRect room = roomFor(window);
    window.setProperty(fittedRoomProperty, room);
    if (room.isEmpty() || window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QWindow* const handle = window.windowHandle();
    window.setMinimumSize(window.minimumSize().boundedTo(room.size()));
    const QSize size = window.size().boundedTo(room.size());
    // A window that has not been placed yet is left to the window manager, which places it as it frames it.
    const bool placed = window.testAttribute(Qt::WA_Moved) || (handle && handle->isExposed());
    const QRect fitted = movedInto({window.geometry().topLeft(), size}, room);
    if (placed && fitted.topLeft() != window.geometry().topLeft())
        window.setGeometry(fitted);
    else if (size != window.size())
        window.resize(size);
}

bool WindowsOnScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        if (auto* const widget = static_cast<QWidget*>(watched); isFramedWindow(*widget))
            fit(*widget);
    } else if (event->type() == QEvent::Expose && watched->isWindowType()) {
        // The window manager frames the window once it has been shown, and may change the frame later.
        QWidget* const widget = QWidget::find(static_cast<QWindow*>(watched)->winId());
        if (widget && isFramedWindow(*widget) && roomFor(*widget) != widget->property(fittedRoomProperty).toRect())
            fit(*widget);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Base
