#pragma once

namespace AppUtils {

/// Logs every screen, and from now on each change to them, to explain reports of misplaced or blurred windows.
void trackScreens();

} // namespace AppUtils
