#include <Platform/Bus.h>
#include <Platform/Keyring.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QThread>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <functional>
#include <future>
#include <mutex>

namespace Platform::Keyring {
namespace {

/// No secret and no refusal: the keyring did not answer.
using Outcome = Reading;

/// Longer than the bus's own deadline, so that a bus that answers in time is not missed.
constexpr std::chrono::milliseconds busWait = Bus::answerDeadline + std::chrono::seconds(1);
/// How long the bus daemon has to name its services.
constexpr int callTimeoutMs = std::chrono::milliseconds(Bus::callDeadline).count();
/// How long the end of the application waits for a job to come back to the event loop.
constexpr std::chrono::milliseconds endWait = std::chrono::seconds(1);
using MakeJob = std::function<QKeychain::Job*(const QString& service)>;

/// The services that keep secrets, of which the bus has one running or can start one.
bool offersKeyring(const QStringList& names)
{
    return names.contains("org.freedesktop.secrets") || names.contains("org.kde.kwalletd5");
}

Outcome outcomeOf(QKeychain::Job* job)
{
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        return {.secret = std::nullopt, .refused = true};
    const auto* reading = qobject_cast<QKeychain::ReadPasswordJob*>(job);
    return {.secret = reading ? reading->textData() : QString()};
}

/// The thread on which the jobs run: they need an event loop, in which they wait for the bus, and for a keyring that
/// may be asking the user to unlock it.
class Worker : public QObject
{
public:
    /// Never destroyed, since a thread that is stuck in the keyring could not be joined.
    static Worker& instance()
    {
        static auto* worker = new Worker;
        return *worker;
    }

    /// `withoutKeyring` is the outcome where the desktop offers no keyring.
    Outcome run(MakeJob makeJob, std::chrono::milliseconds timeout, Outcome withoutKeyring = {})
    {
        const std::lock_guard lock(m_mutex);
        if (m_answer.valid() && m_answer.wait_for(timeout.zero()) != std::future_status::ready)
            return {};

        const auto promise = std::make_shared<std::promise<Outcome>>();
        m_answer = promise->get_future();
        QMetaObject::invokeMethod(this, [this, job = Job{makeJob, promise, withoutKeyring}] { begin(job); });
        return m_answer.wait_for(timeout) == std::future_status::ready ? m_answer.get() : Outcome{};
    }

private:
    struct Job
    {
        MakeJob make;
        std::shared_ptr<std::promise<Outcome>> promise;
        Outcome withoutKeyring;

        void settle(const Outcome& outcome) const { promise->set_value(outcome); }
    };

    /// No step holds the thread's event loop while it waits for the bus, so that the end can stop the thread at once.
    void begin(const Job& job)
    {
        if (!Bus::exists(QDBusConnection::SessionBus))
            return job.settle(job.withoutKeyring);
        // A bus that has not answered may hold a keyring all the same, so this is no answer yet.
        whenBusAnswers([this, job](const std::optional<QDBusConnection>& bus) {
            if (!bus)
                return job.settle({});
            whenNamesKnown(*bus, "ListNames", [this, job, bus](const std::optional<QStringList>& running) {
                if (!running)
                    return job.settle({});
                if (offersKeyring(*running))
                    return start(job);
                whenNamesKnown(*bus, "ListActivatableNames", [this, job](const std::optional<QStringList>& startable) {
                    if (!startable)
                        return job.settle({});
                    if (!offersKeyring(*startable))
                        return job.settle(job.withoutKeyring);
                    start(job);
                });
            });
        });
    }

    /// With the session bus, or nullopt once it has not answered for `busWait`.
    void whenBusAnswers(const std::function<void(const std::optional<QDBusConnection>&)>& then)
    {
        if (const std::optional<QDBusConnection> bus = Bus::connection(QDBusConnection::SessionBus))
            return then(bus);
        // Both run on this thread, and only the first counts.
        const auto once = [then, told = std::make_shared<bool>(false)](const std::optional<QDBusConnection>& bus) {
            if (!std::exchange(*told, true))
                then(bus);
        };
        QTimer::singleShot(busWait, this, [once] { once(std::nullopt); });
        Bus::whenConnected(QDBusConnection::SessionBus, this, [once](const QDBusConnection& bus) { once(bus); });
    }

    /// With the names that the bus daemon gives for `method`, or nullopt where it did not answer in time.
    void whenNamesKnown(const QDBusConnection& bus, const char* method,
                        const std::function<void(const std::optional<QStringList>&)>& then)
    {
        const QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                                 "org.freedesktop.DBus", method);
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, callTimeoutMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, then] {
            watcher->deleteLater();
            const QDBusPendingReply<QStringList> reply = *watcher;
            then(reply.isValid() ? std::optional(reply.value()) : std::nullopt);
        });
    }

    void start(const Job& job)
    {
        QKeychain::Job* keychainJob = job.make(QCoreApplication::applicationName());
        connect(
            keychainJob, &QKeychain::Job::finished, this, [keychainJob, job] { job.settle(outcomeOf(keychainJob)); },
            Qt::SingleShotConnection);
        keychainJob->start();
    }

    Worker()
    {
        moveToThread(&m_thread);
        m_thread.start();
        qAddPostRoutine(&Worker::stopAtEnd);
    }

    /// A job that the end did not wait for must go no further: the libraries that it runs on are torn down after the
    /// application object, and a job that then went on would crash the process on its way out.
    static void stopAtEnd()
    {
        instance().m_thread.quit();
        instance().m_thread.wait(QDeadlineTimer(endWait));
    }

    QThread m_thread;
    std::mutex m_mutex;
    std::future<Outcome> m_answer;
};

template <typename Job>
Job* newJob(const QString& service, const QString& key)
{
    auto* job = new Job(service);
    job->setKey(key);
    return job;
}

} // namespace

Reading read(const QString& key, std::chrono::milliseconds timeout)
{
    const auto makeJob = [key](const QString& service) { return newJob<QKeychain::ReadPasswordJob>(service, key); };
    // Without a keyring nothing can be stored in one.
    return Worker::instance().run(makeJob, timeout, {.secret = QString(), .absent = true});
}

Writing write(const QString& key, const QString& value, std::chrono::milliseconds timeout)
{
    const auto makeJob = [key, value](const QString& service) -> QKeychain::Job* {
        if (value.isEmpty())
            return newJob<QKeychain::DeletePasswordJob>(service, key);
        auto* job = newJob<QKeychain::WritePasswordJob>(service, key);
        job->setTextData(value);
        return job;
    };
    const Outcome outcome = Worker::instance().run(makeJob, timeout, {.absent = true});
    if (outcome.secret)
        return Writing::Taken;
    if (outcome.absent)
        return Writing::NoKeyring;
    return outcome.refused ? Writing::Refused : Writing::Unanswered;
}

} // namespace Platform::Keyring
