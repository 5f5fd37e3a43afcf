#pragma once

class QWindow;

namespace Mvvm::Qml {

/// Shows a window that is not modal in the state that the main window was left in. The main window itself also
/// goes to its former place. `hide` is overruled for a main window that has no such place on any screen.
void showAsRemembered(QWindow& window, bool isMainWindow, bool hide);

/// Writes the main window's last place and state to the settings.
void rememberMainWindow();

} // namespace Mvvm::Qml
