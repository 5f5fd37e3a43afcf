#pragma once

// What MetaTypeInit registers, stated once more for the type descriptions that qmllint reads: keep the two alike.

#include <Notification/Center.h>
#include <Notification/NotificationHighlight.h>
#include <Notification/NotificationType.h>
#include <Notification/filters/NewNotificationsFilter.h>
#include <Notification/filters/NotificationsFilter.h>

#include <QtQml/qqmlregistration.h>

// Outside namespace Notification, in which the name would be that of its class Notification.
namespace NotificationTypes {

struct NotificationsFilterForeign
{
    Q_GADGET
    QML_FOREIGN(Notification::NotificationsFilter)
    QML_NAMED_ELEMENT(NotificationsFilter)
    QML_UNCREATABLE("")
};

struct NewNotificationsFilterForeign
{
    Q_GADGET
    QML_FOREIGN(Notification::NewNotificationsFilter)
    QML_NAMED_ELEMENT(NewNotificationsFilter)
    QML_UNCREATABLE("")
};

struct CenterForeign
{
    Q_GADGET
    QML_FOREIGN(Notification::Center)
    QML_NAMED_ELEMENT(Center)
    QML_SINGLETON
};

namespace NotificationTypeForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(Notification::NotificationType)
QML_NAMED_ELEMENT(NotificationType)
} // namespace NotificationTypeForeign

namespace NotificationHighlightForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(Notification::NotificationHighlight)
QML_NAMED_ELEMENT(NotificationHighlight)
} // namespace NotificationHighlightForeign

} // namespace NotificationTypes
