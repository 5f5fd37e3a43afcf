/*
 * Walks the accessible tree breadth first, starting with the root itself, so names come out level
 * by level.
 */
#include "AccessibleTree.h"

#include <QAccessible>

namespace support {

QStringList selectedNames(QAccessibleInterface* root)
{
    QStringList names;
    QList<QAccessibleInterface*> pending{root};
    while (!pending.isEmpty()) {
        QAccessibleInterface* const node = pending.takeFirst();
        // An invisible node gives no name, but its children are still visited.
        if (node->state().selected && !node->state().invisible)
            names << node->text(QAccessible::Name);
        for (int index = 0; index < node->childCount(); ++index)
            pending << node->child(index);
    }
    return names;
}

} // namespace support
