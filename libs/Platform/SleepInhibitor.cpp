#include <Platform/SleepInhibitor.h>

#include <QDBusConnection>
#include <QDBusReply>

namespace Platform {

SleepInhibitor::SleepInhibitor(const QString& who, const QString& why)
{
    constexpr int timeoutMs = 5000;
    auto request = QDBusMessage::createMethodCall("org.freedesktop.login1", "/org/freedesktop/login1",
                                                  "org.freedesktop.login1.Manager", "Inhibit");
    request << "sleep" << who << why << "block";

    // The login manager holds the lock until this descriptor is closed.
    const QDBusReply<QDBusUnixFileDescriptor> reply =
        QDBusConnection::systemBus().call(request, QDBus::Block, timeoutMs);
    if (reply.isValid())
        m_lock = reply.value();
}

} // namespace Platform
