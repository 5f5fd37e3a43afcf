#pragma once

// What MetaTypeInit registers, stated once more for the type descriptions that qmllint reads: keep the two alike.

#include <Mvvm/Dialog.h>

#include <QtQml/qqmlregistration.h>

namespace Mvvm::Qml::Types {

struct DialogForeign
{
    Q_GADGET
    QML_FOREIGN(Mvvm::Qml::Dialog)
    QML_NAMED_ELEMENT(Dialog)
    QML_SINGLETON
};

} // namespace Mvvm::Qml::Types
