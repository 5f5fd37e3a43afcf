#include <Platform/SleepInhibitor.h>

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace Platform {

SleepInhibitor::SleepInhibitor(const QString& who, const QString& why)
{
    constexpr int timeoutMs = 5000;
    auto request = QDBusMessage::createMethodCall("org.freedesktop.login1", "/org/freedesktop/login1",
                                                  "org.freedesktop.login1.Manager", "Inhibit");
    request << "sleep" << who << why << "block";

    auto* answer = new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(request, timeoutMs));
    QObject::connect(answer, &QDBusPendingCallWatcher::finished, answer,
                     [lock = std::weak_ptr(m_lock)](QDBusPendingCallWatcher* call) {
                         call->deleteLater();
                         const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *call;
                         // Where the work has ended meanwhile, the descriptor closes with the answer.
                         if (const auto held = lock.lock(); held && reply.isValid())
                             *held = reply.value();
                     });
}

} // namespace Platform
