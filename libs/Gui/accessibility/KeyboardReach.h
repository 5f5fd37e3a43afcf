#pragma once

#include <QAccessible>

namespace Gui {

/// `state` as far as the keyboard reaches the object: what is greyed or hidden is neither focusable nor focused, since
/// the keyboard never gets there, and what is only scrolled out of sight is not focusable until it has the keyboard,
/// since a screen reader cannot tell it from what is hidden. Every interface of the program gives its state through
/// it.
QAccessible::State withinKeyboardReach(QAccessible::State state);

} // namespace Gui
