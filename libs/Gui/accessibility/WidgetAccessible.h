#pragma once

#include <Gui/accessibility/WrappedAccessibleOf.h>

#include <QWidget>

namespace Gui {

/// What assistive technology sees of a widget: the interface that Qt, or a more particular one of the program, makes
/// for it, except that the widget says it is focused only where it has the keyboard itself, and that it can be
/// focused only while it is enabled. Qt tells a widget as focused whose keyboard goes on to another, as a row of a
/// dialog's buttons hands it to its default button and a web view to the engine inside it, so that a message said its
/// row and its button were focused at once; and it calls a greyed button focusable, which Tab never reaches. Used on
/// the GUI thread.
///
/// Install it once the factories of the program's more particular interfaces of widgets are installed, after the
/// application object is made, which installs Qt's own factory of the widgets' interfaces.
class WidgetAccessible : public WrappedAccessibleOf<WidgetAccessible, QWidget>
{
public:
    using WrappedAccessibleOf::WrappedAccessibleOf;

    QAccessible::State state() const override;
};

} // namespace Gui
