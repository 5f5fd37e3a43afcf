/*
 * Names the module's generated registration function in ordinary code, so that linking keeps it.
 */
#include <Dravelin/QmlTypes.h>

#include <Base/qml/QmlModule.h>

PELMORA_QML_MODULE_REGISTRATION(corvane_application)

namespace Dravelin::ViewModel {

void keepQmlModule()
{
    Base::Qml::keepModuleRegistration(&qml_register_types_corvane_application);
}

} // namespace Dravelin::ViewModel
