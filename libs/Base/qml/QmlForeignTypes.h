/*
 * Expands into one small struct for each listed type, holding nothing but moc's metadata: the C++
 * type it stands for, its QML name, and whether QML may create it, only receive it, or finds it as
 * a singleton.
 */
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
#include <Base/system/FolderShows.h>
#include <Base/system/Platform.h>
#include <Base/system/Sandbox.h>
#include <Base/system/SystemSleep.h>
#include <Base/text/Transform.h>
#include <Base/text/Url.h>
#include <Base/text/Version.h>

#include <Base/qml/QmlForeign.h>

namespace Base::Qml::Types {

// The second argument is both the QML name and the stem of the struct's name: this line declares
// AutoStartForeign. It must therefore be a plain identifier and occur once in this namespace,
// while the first argument may be qualified.
PELMORA_QML_SINGLETON(Base::AutoStart, AutoStart)
PELMORA_QML_SINGLETON(Base::Platform, Platform)
PELMORA_QML_SINGLETON(Base::Sandbox, Sandbox)
PELMORA_QML_SINGLETON(Base::SystemSleep, SystemSleep)
PELMORA_QML_SINGLETON(Base::Version, Version)
PELMORA_QML_SINGLETON(Base::FileSystem, FileSystem)
PELMORA_QML_SINGLETON(Base::FolderShows, FolderShows)
PELMORA_QML_SINGLETON(Base::Transform, Transform)
PELMORA_QML_SINGLETON(Base::CrashDump, CrashDump)
PELMORA_QML_SINGLETON(Base::NetworkReachability, NetworkReachability)
PELMORA_QML_SINGLETON(Base::Log, Log)
PELMORA_QML_SINGLETON(Base::Url, Url)
PELMORA_QML_UNCREATABLE(Base::Action, Action)
PELMORA_QML_UNCREATABLE(Base::NotifyListModel, NotifyListModel)
PELMORA_QML_UNCREATABLE(Base::NotifySelectionModel, NotifySelectionModel)
PELMORA_QML_CREATABLE(Base::Qml::Screen, Screen)

} // namespace Base::Qml::Types
