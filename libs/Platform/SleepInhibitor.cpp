#include <Platform/Bus.h>
#include <Platform/SleepInhibitor.h>

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace Platform {

SleepInhibitor::SleepInhibitor(const QString& who, const QString& why)
{
    auto request = QDBusMessage::createMethodCall("org.freedesktop.login1", "/org/freedesktop/login1",
                                                  "org.freedesktop.login1.Manager", "Inhibit");
    request << "sleep" << who << why << "block";

    // Where the bus answers only after the work has ended, nothing is asked.
    Bus::whenConnected(QDBusConnection::SystemBus, [request, lock = std::weak_ptr(m_lock)](const QDBusConnection& bus) {
        if (lock.expired())
            return;
        constexpr int timeoutMs = std::chrono::milliseconds(Bus::callDeadline).count();
        auto* answer = new QDBusPendingCallWatcher(bus.asyncCall(request, timeoutMs));
        QObject::connect(answer, &QDBusPendingCallWatcher::finished, answer, [lock](QDBusPendingCallWatcher* call) {
            call->deleteLater();
            const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *call;
            // Where the work has ended meanwhile, the descriptor closes with the answer.
            if (const auto held = lock.lock(); held && reply.isValid())
                *held = reply.value();
        });
    });
}

} // namespace Platform
