/*
 * Refers to the registration function that the build generates, so that the linker has a reason to
 * keep it.
 */
#include <SubscriptionDownloader/QmlModule.h>

#include <Base/qml/QmlModule.h>

PELMORA_QML_MODULE_REGISTRATION(corvane_subscriptiondownloader)

namespace SubscriptionDownloader {

void keepQmlModule()
{
    Base::Qml::keepModuleRegistration(&qml_register_types_corvane_subscriptiondownloader);
}

} // namespace SubscriptionDownloader
