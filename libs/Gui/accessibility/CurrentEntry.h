#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The meta object of a QML type needs the types of its properties whole.
#include <QQuickItem>

namespace Gui::Qml {

/// Tells assistive technology which entry of a list is current where the keyboard stays elsewhere, as in a search
/// field whose suggestions Up and Down move through, or a combo box whose open list they move through. Qt Quick tells
/// nothing as the current entry moves, and Qt 6.4's bridge to the desktop passes on no change of an active
/// descendant: the entry is told as focused, as Qt's own completer tells its current row, and its selected state as
/// it now is. The keyboard itself stays where it is. A menu that opens with no entry current is told the same way.
/// The entry told last stands for the item that had the keyboard then, for as long as that keeps it (`toldFor`): the
/// tree says the entry is focused, as the reader was told, while it is current and shown; as a followed entry that
/// stands for it is hidden, the item with the keyboard is told as focused again. Used from QML as the `CurrentEntry`
/// singleton, on the GUI thread.
class CurrentEntry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    QML_ADDED_IN_VERSION(1, 1)

public:
    using QObject::QObject;

    /// Tells, on the next turn of the event loop, that `entry` is now the current one of its list, or that the menu
    /// of this item has opened: call it as an entry becomes current, or stops being current. Nothing for an entry that
    /// is no longer selected by then, nor while no assistive technology listens.
    Q_INVOKABLE static void tell(QQuickItem* entry);

    /// Tells `entry` whenever it is current and shown: as it becomes current, as it appears current from the start, as
    /// the first row of a new list does, and as its list is shown again. `current` names the property of the entry
    /// that says whether it is the current one. Call it once, as the entry is made.
    Q_INVOKABLE static void follow(QQuickItem* entry, const QString& current);

    /// The entry told last, where `keyboard` is the item that had the keyboard as it was told, and has it still; null
    /// otherwise, and for no item. Whether the entry is still current and shown is its own to say.
    static QQuickItem* toldFor(const QQuickItem* keyboard);
};

} // namespace Gui::Qml
