#include <Platform/Bus.h>
#include <Platform/TrayWatcher.h>

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QPointer>

namespace Platform::TrayWatcher {
namespace {

constexpr char service[] = "org.kde.StatusNotifierWatcher";
constexpr char objectPath[] = "/StatusNotifierWatcher";
/// Who is asked: the bus daemon answers as fast as for any call, the watcher as fast as Qt needs it to.
enum class Peer
{
    BusDaemon,
    Watcher,
};

int timeoutMsOf(Peer peer)
{
    return int(std::chrono::milliseconds(peer == Peer::Watcher ? answerDeadline : Bus::callDeadline).count());
}

/// Said once a run, however many times the watcher is found too slow.
void tellTooSlow()
{
    static bool told = false;
    if (!std::exchange(told, true))
        qWarning("The tray's watcher does not answer within %d ms: the program goes on without a tray icon",
                 timeoutMsOf(Peer::Watcher));
}

/// Asks what Qt asks, in the same order, each question once the one before has been answered.
class Asker : public QObject
{
public:
    Asker(QObject* context, QDBusConnection bus, std::function<void()> ready)
        : QObject(context), m_bus(std::move(bus)), m_ready(std::move(ready))
    {
        auto* names = new QDBusServiceWatcher(service, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(names, &QDBusServiceWatcher::serviceOwnerChanged, this, &Asker::ask);
        ask();
    }

private:
    void ask()
    {
        ++m_round;
        const auto daemon = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                           "org.freedesktop.DBus", "NameHasOwner")
                            << service;
        then(daemon, Peer::BusDaemon, [this](const QDBusMessage& reply) {
            if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().value(0).toBool())
                return done();
            then(QDBusMessage::createMethodCall(service, objectPath, "org.freedesktop.DBus.Introspectable",
                                                "Introspect"),
                 Peer::Watcher, [this](const QDBusMessage&) {
                     then(QDBusMessage::createMethodCall(service, objectPath, "org.freedesktop.DBus.Properties", "Get")
                              << service << "IsStatusNotifierHostRegistered",
                          Peer::Watcher, [this](const QDBusMessage&) { done(); });
                 });
        });
    }

    /// Runs `answered` with the reply or the error that the peer sent in time. One that did not is asked again only
    /// once another peer takes the name.
    void then(const QDBusMessage& call, Peer peer, std::function<void(const QDBusMessage&)> answered)
    {
        const unsigned round = m_round;
        auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, timeoutMsOf(peer)), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, answered, round, peer] {
            watcher->deleteLater();
            if (round != m_round)
                return;
            const QDBusMessage reply = watcher->reply();
            const bool silent = reply.type() == QDBusMessage::ErrorMessage &&
                                (reply.errorName() == "org.freedesktop.DBus.Error.NoReply" ||
                                 reply.errorName() == "org.freedesktop.DBus.Error.Timeout");
            if (silent && peer == Peer::Watcher)
                tellTooSlow();
            if (silent)
                return;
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
