#pragma once

class QWidget;

namespace Gui {

/// Centres a window over the one the user is working in; false, and nothing moves, if there is none.
/// `useSizeHint` is for a window that has not been laid out yet.
bool centerWidget(QWidget* widget, bool useSizeHint);

/// Centres a window on the primary screen. Unless `force`, one that lies wholly on some screen stays there.
void centerOnPrimaryScreen(QWidget* widget, bool force);

} // namespace Gui
