#pragma once

class QWidget;

namespace corvane::webengine {

/// Gives `window`, a top-level widget that is or holds a web view and has not been shown yet, the surface that the
/// engine's own widget will need, from its first show on. Qt gives a window the surface that its widgets need when it
/// is first shown; the engine adds its widget, which draws through OpenGL where the display has it, only once a page's
/// renderer has started, and Qt then makes the window anew: a shown window vanishes and comes back as another one, in
/// front of what the user had raised over it, and a window kept off the display is mapped on it. GUI thread only.
void keepEngineSurface(QWidget& window);

/// Shows `window`, a top-level widget that is or holds a web view, as a window that is laid out and painted, and whose
/// pages scroll and load more, as a shown one's do, but which is never mapped on the display: it never takes the
/// keyboard and is in no task bar or list of the window manager, on a display with OpenGL or without. Every window that
/// the program keeps off the display is shown through this, once, on the GUI thread.
void showOffDisplay(QWidget& window);

} // namespace corvane::webengine
