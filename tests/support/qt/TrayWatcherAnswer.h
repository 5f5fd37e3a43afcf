#pragma once

#include <QDBusMessage>
#include <QDBusVariant>

#include <functional>

namespace support {

/// The answers of a tray's watcher to the questions that Qt asks about it before it shows an icon, with
/// `registration` for an icon's registration and any other call.
inline std::function<QDBusMessage(const QDBusMessage& call)>
trayWatcherAnswer(std::function<QDBusMessage(const QDBusMessage& call)> registration)
{
    return [registration = std::move(registration)](const QDBusMessage& call) {
        if (call.member() == "Introspect")
            return call.createReply(
                R"(<node><interface name="org.kde.StatusNotifierWatcher">)"
                R"(<property name="IsStatusNotifierHostRegistered" type="b" access="read"/></interface></node>)");
        if (call.member() == "Get")
            return call.createReply(QVariant::fromValue(QDBusVariant(true)));
        return registration(call);
    };
}

} // namespace support
