#pragma once

// What MetaTypeInit registers, stated once more for the type descriptions that qmllint reads: keep the two alike.

#include <Mvvm/Dialog.h>

#include <Base/qml/QmlForeign.h>

namespace Mvvm::Qml::Types {

PELMORA_QML_SINGLETON(Mvvm::Qml::Dialog, Dialog)

} // namespace Mvvm::Qml::Types
