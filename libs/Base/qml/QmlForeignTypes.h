#pragma once

// What MetaTypeInit registers, stated once more for the type descriptions that qmllint reads: keep the two alike.

#include <Base/core/Action.h>
#include <Base/log/Log.h>
#include <Base/network/NetworkReachability.h>
#include <Base/notify/NotifyListModel.h>
#include <Base/notify/NotifySelectionModel.h>
#include <Base/qml/Screen.h>
#include <Base/system/AutoStart.h>
#include <Base/system/CrashDump.h>
#include <Base/system/FileSystem.h>
#include <Base/system/Platform.h>
#include <Base/system/Sandbox.h>
#include <Base/system/SystemSleep.h>
#include <Base/text/Transform.h>
#include <Base/text/Url.h>
#include <Base/text/Version.h>

#include <QtQml/qqmlregistration.h>

namespace Base::Qml::Types {

struct AutoStartForeign
{
    Q_GADGET
    QML_FOREIGN(Base::AutoStart)
    QML_NAMED_ELEMENT(AutoStart)
    QML_SINGLETON
};

struct PlatformForeign
{
    Q_GADGET
    QML_FOREIGN(Base::Platform)
    QML_NAMED_ELEMENT(Platform)
    QML_SINGLETON
};

struct SandboxForeign
{
    Q_GADGET
    QML_FOREIGN(Base::Sandbox)
    QML_NAMED_ELEMENT(Sandbox)
    QML_SINGLETON
};

struct SystemSleepForeign
{
    Q_GADGET
    QML_FOREIGN(Base::SystemSleep)
    QML_NAMED_ELEMENT(SystemSleep)
    QML_SINGLETON
};

struct VersionForeign
{
    Q_GADGET
    QML_FOREIGN(Base::Version)
    QML_NAMED_ELEMENT(Version)
    QML_SINGLETON
};

struct FileSystemForeign
{
    Q_GADGET
    QML_FOREIGN(Base::FileSystem)
    QML_NAMED_ELEMENT(FileSystem)
    QML_SINGLETON
};

struct TransformForeign
{
    Q_GADGET
    QML_FOREIGN(Base::Transform)
    QML_NAMED_ELEMENT(Transform)
    QML_SINGLETON
};

struct CrashDumpForeign
{
    Q_GADGET
    QML_FOREIGN(Base::CrashDump)
    QML_NAMED_ELEMENT(CrashDump)
    QML_SINGLETON
};

struct NetworkReachabilityForeign
{
    Q_GADGET
    QML_FOREIGN(Base::NetworkReachability)
    QML_NAMED_ELEMENT(NetworkReachability)
    QML_SINGLETON
};

struct LogForeign
{
    Q_GADGET
    QML_FOREIGN(Base::Log)
    QML_NAMED_ELEMENT(Log)
    QML_SINGLETON
};

struct UrlForeign
{
    Q_GADGET
    QML_FOREIGN(Base::Url)
    QML_NAMED_ELEMENT(Url)
    QML_SINGLETON
};

struct ActionForeign
{
    Q_GADGET
    QML_FOREIGN(Base::Action)
    QML_NAMED_ELEMENT(Action)
    QML_UNCREATABLE("")
};

struct NotifyListModelForeign
{
    Q_GADGET
    QML_FOREIGN(Base::NotifyListModel)
    QML_NAMED_ELEMENT(NotifyListModel)
    QML_UNCREATABLE("")
};

struct NotifySelectionModelForeign
{
    Q_GADGET
    QML_FOREIGN(Base::NotifySelectionModel)
    QML_NAMED_ELEMENT(NotifySelectionModel)
    QML_UNCREATABLE("")
};

struct ScreenForeign
{
    Q_GADGET
    QML_FOREIGN(Base::Qml::Screen)
    QML_NAMED_ELEMENT(Screen)
};

} // namespace Base::Qml::Types
