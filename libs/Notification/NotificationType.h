#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace Notification {

namespace NotificationType {
Q_NAMESPACE
QML_ELEMENT

/// What a notification is about, which chooses its icon. The numbers are stored.
enum Type : int
{
    Web = 0,
    Information = 1,
    Premium = 2,
    Limits = 3,
    Settings = 4,
    Done = 5,
    Error = 6,
    Download = 7,
    Feature = 8,
    AI = 9
};
Q_ENUM_NS(Type)

} // namespace NotificationType

using Type = NotificationType::Type;

} // namespace Notification
