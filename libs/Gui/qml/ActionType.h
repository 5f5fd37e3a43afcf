#pragma once

#include <QAction>
#include <QtQml/qqmlregistration.h>

namespace Gui::Qml {

/// Qt's QAction, which the menus of the view models hand to the views, known to QML as "QAction". Qt's class cannot
/// carry the declaration, so this one stands for it.
struct ActionType
{
    Q_GADGET
    QML_FOREIGN(QAction)
    QML_NAMED_ELEMENT(QAction)
    QML_UNCREATABLE("Cant'create QAction!")
};

} // namespace Gui::Qml
