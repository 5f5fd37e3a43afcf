#include <Notification/MetaTypeInit.h>

#include <Notification/Center.h>

#include <QQmlEngine>

// The macro does not work inside a namespace.
static void registerResourceSet()
{
    Q_INIT_RESOURCE(notification_Gui);
}

namespace Notification {
namespace {

constexpr char moduleName[] = "corvane.notification";

void registerMetaTypes()
{
    qRegisterMetaType<Type>("Notification::Type");
    qRegisterMetaType<Type>("const ::Notification::Type");
    qRegisterMetaType<Action*>();
    qRegisterMetaType<Thumbnail>();
    qRegisterMetaType<ThumbnailList>("Notification::ThumbnailList");
    qRegisterMetaType<Notification*>();
    qRegisterMetaType<Center*>();
    qRegisterMetaType<NotificationsFilter*>("NotificationsFilter *");
    qRegisterMetaType<NewNotificationsFilter*>("NewNotificationsFilter *");
}

void registerQmlTypes()
{
    // Notification/QmlForeignTypes.h describes these types for qmllint: keep the two alike.
    qmlRegisterUncreatableType<NotificationsFilter>(moduleName, 1, 0, "NotificationsFilter", "Cant'create Filter!");
    qmlRegisterUncreatableType<NewNotificationsFilter>(moduleName, 1, 0, "NewNotificationsFilter",
                                                       "Cant'create Filter!");
    qmlRegisterUncreatableMetaObject(NotificationType::staticMetaObject, moduleName, 1, 0, "NotificationType",
                                     "Cant'create NotificationType enum!");
    qmlRegisterUncreatableMetaObject(NotificationHighlight::staticMetaObject, moduleName, 1, 0, "NotificationHighlight",
                                     "Cant'create NotificationHighlight enum!");
    qmlRegisterSingletonType<Center>(moduleName, 1, 0, "Center", [](QQmlEngine*, QJSEngine*) {
        QJSEngine::setObjectOwnership(Center::instance(), QJSEngine::CppOwnership);
        return Center::instance();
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
    registerResourceSet();
    registerMetaTypes();
    registerQmlTypes();
}

} // namespace Notification
