#include <Platform/Bus.h>
#include <Platform/TrayWatcher.h>

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QPointer>
#include <QTimer>

namespace Platform::TrayWatcher {
namespace {

constexpr char service[] = "org.kde.StatusNotifierWatcher";
constexpr char objectPath[] = "/StatusNotifierWatcher";
constexpr int callTimeoutMs = std::chrono::milliseconds(Bus::callDeadline).count();

/// Asks what Qt asks, in the same order, each question once the one before has been answered.
class Asker : public QObject
{
public:
    Asker(QObject* context, QDBusConnection bus, std::function<void()> ready)
        : QObject(context), m_bus(std::move(bus)), m_ready(std::move(ready))
    {
        auto* names = new QDBusServiceWatcher(service, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(names, &QDBusServiceWatcher::serviceOwnerChanged, this, &Asker::ask);
        m_retry.setSingleShot(true);
        m_retry.setInterval(Bus::retryInterval);
        connect(&m_retry, &QTimer::timeout, this, &Asker::ask);
        ask();
    }

private:
    void ask()
    {
        m_retry.stop();
        ++m_round;
        const auto daemon = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                           "org.freedesktop.DBus", "NameHasOwner")
                            << service;
        then(daemon, [this](const QDBusMessage& reply) {
            if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().value(0).toBool())
                return done();
            then(QDBusMessage::createMethodCall(service, objectPath, "org.freedesktop.DBus.Introspectable",
                                                "Introspect"),
                 [this](const QDBusMessage&) {
                     then(QDBusMessage::createMethodCall(service, objectPath, "org.freedesktop.DBus.Properties", "Get")
                              << service << "IsStatusNotifierHostRegistered",
                          [this](const QDBusMessage&) { done(); });
                 });
        });
    }

    /// Runs `answered` with the reply or the error that the peer sent; a call that timed out is asked again later.
    void then(const QDBusMessage& call, std::function<void(const QDBusMessage&)> answered)
    {
        const unsigned round = m_round;
        auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, callTimeoutMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, answered, round] {
            watcher->deleteLater();
            if (round != m_round)
                return;
            const QDBusMessage reply = watcher->reply();
            const bool silent = reply.type() == QDBusMessage::ErrorMessage &&
                                (reply.errorName() == "org.freedesktop.DBus.Error.NoReply" ||
                                 reply.errorName() == "org.freedesktop.DBus.Error.Timeout");
            if (silent)
                return m_retry.start();
            answered(reply);
        });
    }

    void done()
    {
        ++m_round;
        const std::function<void()> ready = std::exchange(m_ready, {});
        deleteLater();
        if (ready)
            ready();
    }

    QDBusConnection m_bus;
    std::function<void()> m_ready;
    QTimer m_retry;
    /// Answers to an earlier round of questions are not waited for any more.
    unsigned m_round = 0;
};

} // namespace

void whenAskable(QObject* context, std::function<void()> ready)
{
    if (!Bus::exists(QDBusConnection::SessionBus))
        return ready();
    Bus::whenConnected(QDBusConnection::SessionBus,
                       [context = QPointer(context), ready = std::move(ready)](const QDBusConnection& bus) {
                           if (context)
                               new Asker(context, bus, ready);
                       });
}

} // namespace Platform::TrayWatcher
