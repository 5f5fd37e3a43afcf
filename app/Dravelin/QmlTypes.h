#pragma once

#include <Base/qml/QmlModule.h>

// The QML module "corvane.application": the build registers the view models' types, their enumerations and the value
// types of their rows from the QML_ELEMENT and kin in their classes, and the types of the libraries below from
// LibraryQmlTypes.h.

namespace Dravelin::ViewModel {

/// Keeps the module's registration, which the build writes, in the program.
void keepQmlModule();

// In the header, included by every user of the module's types.
static const Base::Qml::ModuleKeeper<&keepQmlModule> qmlModuleKeeper;

} // namespace Dravelin::ViewModel
