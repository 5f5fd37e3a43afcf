/*
 * Keeps the QML registration linked in and has the meta types registered when the application
 * object is made.
 */
#include <Notification/MetaTypeInit.h>

#include <Notification/Center.h>

#include <Base/qml/QmlModule.h>

PELMORA_QML_MODULE_REGISTRATION(corvane_notification)

namespace Notification {
namespace {

void registerMetaTypes()
{
    qRegisterMetaType<Action*>();
    qRegisterMetaType<Thumbnail>();
    qRegisterMetaType<ThumbnailList>("Notification::ThumbnailList");
    qRegisterMetaType<Notification*>();
}

} // namespace

MetaTypeInit::MetaTypeInit()
{
    Base::Qml::keepModuleRegistration(&qml_register_types_corvane_notification);
    // Each source file that includes the header has its own `metaTypeInit`, so the constructor can
    // run many times, and only the first run schedules.
    static bool scheduled = false;
    if (!std::exchange(scheduled, true))
        qAddPreRoutine(&registerTypes);
}

void MetaTypeInit::registerTypes()
{
    registerMetaTypes();
}

} // namespace Notification
