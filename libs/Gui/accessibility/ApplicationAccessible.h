#pragma once

#include <QAccessibleObject>

namespace Gui {

/// What assistive technology sees of the program as a whole: Qt's interface of the application, whose children are
/// the windows that are on the screen. Qt lists every top-level window, also those that are never shown: the page that
/// the core reads the service through, a window of its own that is laid out and painted off the screen, and the
/// window in which the web engine renders it. A screen reader would read them as windows of the program, and their
/// documents as holding the focus. Used on the GUI thread.
class ApplicationAccessible : public QAccessibleApplication
{
public:
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* child(int index) const override;

private:
    /// The interfaces of the windows on the screen, in Qt's order of them.
    static QList<QAccessibleInterface*> shownWindows();
};

/// Makes `ApplicationAccessible` the interface of the application object. Safe to call more than once.
void installApplicationAccessible();

} // namespace Gui
