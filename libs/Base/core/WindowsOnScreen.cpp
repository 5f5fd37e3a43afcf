#include <Base/core/WindowsOnScreen.h>

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace Base {
namespace {

/// Set on a window once it has been fitted with its frame.
constexpr char fittedWithFrameProperty[] = "_pelmora_fittedWithFrame";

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

} // namespace

WindowsOnScreen::WindowsOnScreen(QObject& application) : QObject(&application)
{
    application.installEventFilter(this);
}

void WindowsOnScreen::fit(QWidget& window)
{
    const QScreen* const screen = window.screen();
    if (!screen || window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QWindow* const handle = window.windowHandle();
    const QMargins frame = handle ? handle->frameMargins() : QMargins();
    const QRect room = screen->availableGeometry().marginsRemoved(frame);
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
        // The frame is known only once the window manager has framed the window, after it was first shown.
        auto* const window = static_cast<QWindow*>(watched);
        if (!window->property(fittedWithFrameProperty).toBool() && !window->frameMargins().isNull()) {
            window->setProperty(fittedWithFrameProperty, true);
            if (QWidget* const widget = QWidget::find(window->winId()); widget && isFramedWindow(*widget))
                fit(*widget);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Base
