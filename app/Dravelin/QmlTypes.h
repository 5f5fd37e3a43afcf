#pragma once

namespace Dravelin::ViewModel {

/// Registers the application's view models, their enumerations and the pointer types of their properties in the QML
/// module "corvane.application" 1.0.
void registerQmlTypes();

/// Has the application object's constructor run `registerQmlTypes`, with the library's registration before it.
/// Only the first call counts.
void scheduleQmlTypeRegistration();

namespace Detail {
struct QmlTypesScheduler
{
    QmlTypesScheduler() { scheduleQmlTypeRegistration(); }
};
// In the header, because the linker would drop an object that only a static library refers to.
static const QmlTypesScheduler qmlTypesScheduler;
} // namespace Detail

} // namespace Dravelin::ViewModel
