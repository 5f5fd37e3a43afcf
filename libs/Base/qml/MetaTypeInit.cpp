/*
 * Refers to the module's registration during static initialization, and leaves the meta types to a
 * routine that Qt runs with the application object.
 */
#include <Base/qml/MetaTypeInit.h>

#include <Base/qml/QmlModule.h>

#include <QQuickImageProvider>

PELMORA_QML_MODULE_REGISTRATION(corvane_base)

namespace Base::Qml {

MetaTypeInit::MetaTypeInit()
{
    keepModuleRegistration(&qml_register_types_corvane_base);
    // Each source file that includes the header constructs its own object; the flag schedules the
    // routine once.
    static bool scheduled = false;
    if (!std::exchange(scheduled, true))
        qAddPreRoutine(&registerTypes);
}

void MetaTypeInit::registerTypes()
{
    qRegisterMetaType<QQuickImageProvider*>();
}

} // namespace Base::Qml
