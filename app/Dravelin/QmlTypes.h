#pragma once

// The QML module "corvane.application": the build registers the view models' types, their enumerations and the value
// types of their rows from the QML_ELEMENT and kin in their classes, and the types of the libraries below from
// LibraryQmlTypes.h.

namespace Dravelin::ViewModel {

/// Keeps the module's registration, which the build writes, in the program.
void keepQmlModule();

namespace Detail {
struct QmlModuleKeeper
{
    QmlModuleKeeper() { keepQmlModule(); }
};
// In the header, because the linker would drop an object that only a static library refers to.
static const QmlModuleKeeper qmlModuleKeeper;
} // namespace Detail

} // namespace Dravelin::ViewModel
