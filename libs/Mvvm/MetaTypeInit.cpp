/*
 * Takes the address of the module's registration function, so the linker must keep it.
 */
#include <Mvvm/MetaTypeInit.h>

#include <Base/qml/QmlModule.h>

PELMORA_QML_MODULE_REGISTRATION(corvane_mvvm)

namespace Mvvm::Qml {

MetaTypeInit::MetaTypeInit()
{
    Base::Qml::keepModuleRegistration(&qml_register_types_corvane_mvvm);
}

} // namespace Mvvm::Qml
