#include <Base/qml/MetaTypeInit.h>

#include <Base/core/Action.h>
#include <Base/log/Log.h>
#include <Base/network/NetworkReachability.h>
#include <Base/notify/NotifyListModel.h>
#include <Base/notify/NotifySelectionModel.h>
#include <Base/qml/Screen.h>
#include <Base/system/AutoStart.h>
#include <Base/system/CrashDump.h>
#include <Base/system/FileSystem.h>
#include <Base/system/FolderShows.h>
#include <Base/system/Platform.h>
#include <Base/system/Sandbox.h>
#include <Base/system/SystemSleep.h>
#include <Base/text/Transform.h>
#include <Base/text/Url.h>
#include <Base/text/Version.h>

#include <QQmlEngine>
#include <QQuickImageProvider>

// These macros do not work inside a namespace.
static void registerResourceSet()
{
    Q_INIT_RESOURCE(base_qml);
}

static void unregisterResourceSet()
{
    Q_CLEANUP_RESOURCE(base_qml);
}

namespace Base::Qml {
namespace {

constexpr char moduleName[] = "corvane.base";

/// Every engine gets an object of its own.
template <typename T>
void registerService(const char* name)
{
    qmlRegisterSingletonType<T>(moduleName, 1, 0, name, [](QQmlEngine*, QJSEngine*) { return new T; });
}

/// All engines share the process-wide object, and none deletes it.
template <typename T>
void registerInstance(const char* name)
{
    qmlRegisterSingletonType<T>(moduleName, 1, 0, name, [](QQmlEngine*, QJSEngine*) {
        T* object = T::instance();
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
        return object;
    });
}

template <typename T>
void registerUncreatable(const char* name)
{
    const QString reason = QString("Cant'create %1!").arg(T::staticMetaObject.className());
    qmlRegisterUncreatableType<T>(moduleName, 1, 0, name, reason);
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
    qRegisterMetaType<QQuickImageProvider*>();
    qRegisterMetaType<FileSystem::Location>();

    // Base/qml/QmlForeignTypes.h describes these types for qmllint: keep the two alike.
    registerInstance<AutoStart>("AutoStart");
    registerService<Platform>("Platform");
    registerService<Sandbox>("Sandbox");
    registerInstance<SystemSleep>("SystemSleep");
    registerService<Version>("Version");
    registerService<FileSystem>("FileSystem");
    registerInstance<FolderShows>("FolderShows");
    registerService<Transform>("Transform");
    registerInstance<CrashDump>("CrashDump");
    registerInstance<NetworkReachability>("NetworkReachability");
    registerInstance<Log>("Log");
    registerService<Url>("Url");

    registerUncreatable<Action>("Action");
    registerUncreatable<NotifyListModel>("NotifyListModel");
    registerUncreatable<NotifySelectionModel>("NotifySelectionModel");
    qmlRegisterType<Screen>(moduleName, 1, 0, "Screen");
}

void initResources()
{
    registerResourceSet();
}

void cleanupResources()
{
    unregisterResourceSet();
}

} // namespace Base::Qml
