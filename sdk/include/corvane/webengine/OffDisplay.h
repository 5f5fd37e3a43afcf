#pragma once

class QWidget;

namespace corvane::webengine {

/// Shows `window`, a top-level widget that is or holds a web view, as a window that is laid out and painted, and whose
/// pages scroll and load more, as a shown one's do, but which is never mapped on the display: it never takes the
/// keyboard and is in no task bar or list of the window manager, on a display with OpenGL or without. Every window that
/// the program keeps off the display is shown through this, once, on the GUI thread.
void showOffDisplay(QWidget& window);

} // namespace corvane::webengine
