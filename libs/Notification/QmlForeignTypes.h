#pragma once

// What MetaTypeInit registers, stated once more for the type descriptions that qmllint reads: keep the two alike.

#include <Notification/Center.h>
#include <Notification/NotificationHighlight.h>
#include <Notification/NotificationType.h>
#include <Notification/filters/NewNotificationsFilter.h>
#include <Notification/filters/NotificationsFilter.h>

#include <Base/qml/QmlForeign.h>

// Outside namespace Notification, in which the name would be that of its class Notification.
namespace NotificationTypes {

PELMORA_QML_UNCREATABLE(Notification::NotificationsFilter, NotificationsFilter)
PELMORA_QML_UNCREATABLE(Notification::NewNotificationsFilter, NewNotificationsFilter)
PELMORA_QML_SINGLETON(Notification::Center, Center)
PELMORA_QML_ENUMS(Notification::NotificationType, NotificationType)
PELMORA_QML_ENUMS(Notification::NotificationHighlight, NotificationHighlight)

} // namespace NotificationTypes
