#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace Notification::NotificationHighlight {
Q_NAMESPACE
QML_ELEMENT

/// The emphasis of a notification, which chooses its frame.
enum Highlight : int
{
    None = 0,
    Primary = 1,
    AI = 2
};
Q_ENUM_NS(Highlight)

} // namespace Notification::NotificationHighlight
