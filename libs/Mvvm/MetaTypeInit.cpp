#include <Mvvm/MetaTypeInit.h>

#include <Mvvm/Dialog.h>

PELMORA_QML_MODULE_REGISTRATION(corvane_mvvm)

namespace Mvvm::Qml {

MetaTypeInit::MetaTypeInit()
{
    Base::Qml::keepModuleRegistration(&qml_register_types_corvane_mvvm);
    static bool scheduled = false;
    if (!std::exchange(scheduled, true))
        qAddPreRoutine(&registerTypes);
}

void MetaTypeInit::registerTypes()
{
    qRegisterMetaType<Dialog*>();
}

} // namespace Mvvm::Qml
