#pragma once

namespace Dravelin::ViewModel {

/// Registers the meta types of the application's view models, of their enumerations and of the pointer types of their
/// properties, which the views reach through the QML module "corvane.application".
void registerQmlTypes();

/// Has the application object's constructor run `registerQmlTypes`, with the library's registration before it, and
/// keeps the module in the program. Only the first call counts.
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
