#include <AppUtils/MetaTypeInit.h>

#include <AppUtils/AuthState.h>
#include <AppUtils/proxy/SetupProxyViewModel.h>
#include <Feedback/analytics/Analytics.h>

#include <QQmlEngine>

namespace AppUtils::Qml {
namespace {

constexpr char feedbackModule[] = "corvane.feedback";
constexpr char applicationModule[] = "corvane.application";

/// All engines share the process-wide object, and none deletes it.
template <typename T>
void registerFeedbackInstance(const char* name)
{
    qmlRegisterSingletonType<T>(feedbackModule, 1, 0, name, [](QQmlEngine*, QJSEngine*) {
        T* object = T::instance();
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
        return object;
    });
}

} // namespace

MetaTypeInit::MetaTypeInit()
{
    static bool scheduled = false;
    if (!std::exchange(scheduled, true))
        qAddPreRoutine(&registerTypes);
}

void MetaTypeInit::registerTypes()
{
    qRegisterMetaType<ProxyViewModel::ProxyType>();
    qRegisterMetaType<ProxyViewModel*>();
    qRegisterMetaType<SetupProxyViewModel*>();

    // Feedback/QmlForeignTypes.h and Dravelin/QmlForeignTypes.h describe these types for qmllint: keep them alike.
    registerFeedbackInstance<Feedback::Analytics>("Analytics");

    qmlRegisterUncreatableMetaObject(AuthStateNamespace::staticMetaObject, applicationModule, 1, 0, "AuthState",
                                     "Cant'create AuthState!");
    // For its enumerations: the proxy itself comes from the settings.
    qmlRegisterUncreatableType<ProxyViewModel>(applicationModule, 1, 0, "ProxyViewModel",
                                               "The proxy belongs to the settings");
}

} // namespace AppUtils::Qml
