#include <Platform/Bus.h>
#include <Platform/TrayWatcher.h>

#include <QCoreApplication>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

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
void tellTooSlow(std::chrono::milliseconds deadline)
{
    static bool told = false;
    if (!std::exchange(told, true))
        qWarning("The tray's watcher does not answer within %d ms: the program goes on without a tray icon",
                 int(deadline.count()));
}

/// Asks what Qt asks in Qt's own way, as `setQtQuestions` set it; none where it was not set.
std::function<void()>& qtQuestions()
{
    static std::function<void()> questions;
    return questions;
}

/// Runs Qt's own questions on a thread of its own, and `answered` on the main thread once they have returned within
/// `qtQuestionsDeadline`, for as long as `owner` lives; nothing, but one line of the log, if they have not.
void afterQtQuestions(QObject* owner, std::function<void()> answered)
{
    if (!qtQuestions())
        return answered();
    // Shared with the thread, which is not joined: a watcher that falls silent holds it for as long as the bus lets a
    // call wait, 25 s, and the thread touches nothing of ours but this flag.
    const auto returned = std::make_shared<std::atomic<bool>>(false);
    std::thread([ask = qtQuestions(), returned] {
        ask();
        *returned = true;
    }).detach();
    // Looked at from the main thread: a message sent from the thread could find its receiver gone.
    constexpr std::chrono::milliseconds lookInterval{20};
    auto* look = new QTimer(owner);
    look->setInterval(lookInterval);
    QElapsedTimer asking;
    asking.start();
    QObject::connect(look, &QTimer::timeout, owner, [look, asking, returned, answered = std::move(answered)] {
        if (!*returned && asking.elapsed() <= qtQuestionsDeadline.count())
            return;
        look->deleteLater();
        if (!*returned)
            return tellTooSlow(qtQuestionsDeadline);
        answered();
    });
    look->start();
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
                          Peer::Watcher, [this](const QDBusMessage&) {
                              afterQtQuestions(this, [this, round = m_round] {
                                  if (round == m_round)
                                      done();
                              });
                          });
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
                tellTooSlow(answerDeadline);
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

void setQtQuestions(std::function<void()> questions)
{
    qtQuestions() = std::move(questions);
}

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
