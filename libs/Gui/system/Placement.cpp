#include <Gui/system/Placement.h>

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <optional>

namespace Gui {
namespace {

/// The frame of the window that the user is most likely working in.
std::optional<QRect> anchorFrame()
{
    if (const QWidget* active = QApplication::activeWindow())
        return active->frameGeometry();
    if (const QWindow* focused = QGuiApplication::focusWindow(); focused && focused->type() != Qt::Popup)
        return focused->frameGeometry();
    if (const QWindow* modal = QGuiApplication::modalWindow())
        return modal->frameGeometry();
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QMainWindow"))
            return widget->frameGeometry();
    }
    for (const QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible())
            return window->frameGeometry();
    }
    return std::nullopt;
}

} // namespace

bool centerWidget(QWidget* widget, bool useSizeHint)
{
    const std::optional<QRect> anchor = anchorFrame();
    if (!anchor)
        return false;
    const QSize size = useSizeHint ? widget->sizeHint() : widget->frameSize();
    widget->move(anchor->center() - QPoint(size.width() / 2, size.height() / 2));
    return true;
}

void centerOnPrimaryScreen(QWidget* widget, bool force)
{
    const QRect frame = widget->frameGeometry();
    const auto holdsFrame = [&frame](const QScreen* screen) { return screen->geometry().contains(frame); };
    if (!force && std::ranges::any_of(QGuiApplication::screens(), holdsFrame))
        return;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QSize room = screen.size() - frame.size();
    widget->move(screen.topLeft() + QPoint(room.width() / 2, room.height() / 2));
}

} // namespace Gui
