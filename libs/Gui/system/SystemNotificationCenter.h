#pragma once

#include <Base/core/SafeSingleton.h>
#include <Gui/system/SystemNotification.h>

namespace Gui {

/// Shows notifications on the desktop, outside the application's windows, and withdraws them when asked and when the
/// application quits. Only the signal needs an instance. GUI thread only.
class SystemNotificationCenter : public Base::SafeSingleton<SystemNotificationCenter>
{
    Q_OBJECT

public:
    /// Whether the desktop has a notification service, by its latest answer. False until the desktop has answered,
    /// which is not waited for; `availabilityChanged` tells when the answer changes.
    Q_INVOKABLE static bool isAvailable();
    Q_INVOKABLE static bool isSoundSupported() { return false; }
    Q_INVOKABLE static bool isDelaySupported() { return false; }
    /// The desktop neither asks for permission nor grants it.
    Q_INVOKABLE static bool isAuthorized() { return false; }
    Q_INVOKABLE static void authorize() {}

    /// Returns at once, with the number by which `withdraw` names the notification. Without a notification service
    /// nothing happens, and the number is 0.
    Q_INVOKABLE static quint64 deliver(const Gui::SystemNotification& notification);
    /// Takes a delivered notification off the desktop, without waiting, as when it tells of what is no longer so.
    /// Nothing happens for one that the desktop has closed already, or for 0.
    static void withdraw(quint64 notification);

signals:
    /// The user has clicked one of the notifications.
    void notificationActivated();
    void availabilityChanged();

protected:
    SystemNotificationCenter();
};

} // namespace Gui
