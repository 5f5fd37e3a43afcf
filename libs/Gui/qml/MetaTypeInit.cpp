/*
 * Ties the module's registration and its accessible interfaces to program start.
 */
#include <Gui/qml/MetaTypeInit.h>

#include <Gui/accessibility/ItemAccessible.h>

#include <Base/qml/QmlModule.h>

PELMORA_QML_MODULE_REGISTRATION(corvane_gui)

namespace Gui::Qml {

MetaTypeInit::MetaTypeInit()
{
    Base::Qml::keepModuleRegistration(&qml_register_types_corvane_gui);
    // Each source that includes the header constructs its own `metaTypeInit`; only the first may
    // add the routine.
    static bool scheduled = false;
    if (!std::exchange(scheduled, true))
        qAddPreRoutine(&registerTypes);
}

void MetaTypeInit::registerTypes()
{
    installAccessibleInterfaces();
}

} // namespace Gui::Qml
