#include "WindowPlacement.h"

#include "HostState.h"

#include <Base/core/SettingsWriter.h>

#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace Mvvm::Qml {
namespace {

constexpr char rectKey[] = "Dialog/mainWindowRect";
constexpr char maximizedKey[] = "Dialog/mainWindowMaximized";
constexpr char fullScreenKey[] = "Dialog/mainWindowFullScreen";

/// Between a placed window, frame included, and the edges of the desktop.
constexpr int gap = 5;

/// Of a window that is larger than the desktop, the title bar stays within reach.
QRect movedOntoDesktop(const QRect& rect, const QWindow& window)
{
    const QRect desktop = window.screen()->virtualGeometry();
    const QMargins frame = window.frameMargins();
    const int x = std::max(desktop.x() + frame.left() + gap,
                           std::min(desktop.x() + desktop.width() - rect.width() - gap, rect.x()));
    const int y = std::max(desktop.y() + frame.top() + gap,
                           std::min(desktop.y() + desktop.height() - rect.height() - gap, rect.y()));
    return {QPoint(x, y), rect.size()};
}

/// A stored size, which a hand-edited file may give any value, is cut to what the screens offer, frame and gaps
/// included.
QRect fittedToDesktop(QRect rect, const QWindow& window)
{
    const QMargins frame = window.frameMargins();
    const QSize room = window.screen()->availableVirtualGeometry().size() -
                       QSize(frame.left() + frame.right() + 2 * gap, frame.top() + frame.bottom() + 2 * gap);
    rect.setSize(rect.size().boundedTo(room));
    return rect;
}

/// Returns whether the remembered place is on a screen.
bool placeMainWindow(QWindow& window)
{
    const QRect stored = Base::SettingsWriter::value(rectKey, hostState().lastMainWindowRect).toRect();
    const QRect rect = movedOntoDesktop(fittedToDesktop(stored, window), window);
    const bool isOnScreen = std::ranges::any_of(window.screen()->virtualSiblings(), [&rect](const QScreen* screen) {
        return screen->availableGeometry().intersects(rect);
    });
    const bool isTooSmall = rect.width() < window.minimumWidth() || rect.height() < window.minimumHeight();

    if (isOnScreen && !rect.isEmpty() && !isTooSmall)
        window.setGeometry(rect);
    else
        window.setPosition(window.screen()->geometry().center() - QRect(QPoint(), window.size()).center());
    return isOnScreen;
}

} // namespace

void showAsRemembered(QWindow& window, bool isMainWindow, bool hide)
{
    const bool maximized = Base::SettingsWriter::value(maximizedKey).toBool();
    const bool fullScreen = Base::SettingsWriter::value(fullScreenKey).toBool();
    if (isMainWindow && !maximized && !fullScreen && !placeMainWindow(window))
        hide = false;
    if (hide)
        return;

    if (maximized)
        window.setWindowState(Qt::WindowMaximized);
    else if (fullScreen)
        window.setWindowState(Qt::WindowFullScreen);
    window.setVisible(true);
}

void rememberMainWindow()
{
    const HostState& state = hostState();
    if (!state.mainWindowWasShown)
        return;
    if (!state.lastMainWindowRect.isEmpty())
        Base::SettingsWriter::setValue(rectKey, state.lastMainWindowRect);
    Base::SettingsWriter::setValue(maximizedKey, state.lastMainWindowMaximized);
    Base::SettingsWriter::setValue(fullScreenKey, state.lastMainWindowFullScreen);
}

} // namespace Mvvm::Qml
