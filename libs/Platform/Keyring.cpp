#include <Platform/Bus.h>
#include <Platform/Keyring.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QThread>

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
/// How long the end of the application waits for a job to come back to the event loop.
constexpr std::chrono::milliseconds endWait = std::chrono::seconds(1);
using MakeJob = std::function<QKeychain::Job*(const QString& service)>;

bool isOffered(const QDBusConnection& connection)
{
    const QDBusConnectionInterface* bus = connection.interface();
    if (!bus)
        return false;
    const QStringList services = bus->registeredServiceNames().value() + bus->activatableServiceNames().value();
    return services.contains("org.freedesktop.secrets") || services.contains("org.kde.kwalletd5");
}

Outcome outcomeOf(QKeychain::Job* job)
{
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        return {.secret = std::nullopt, .refused = true};
    const auto* reading = qobject_cast<QKeychain::ReadPasswordJob*>(job);
    return {.secret = reading ? reading->textData() : QString()};
}

/// The thread on which the jobs run: they need an event loop, and may block in it on the bus or on a prompt.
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
        QMetaObject::invokeMethod(
            this, [this, makeJob, promise, withoutKeyring, service = QCoreApplication::applicationName()] {
                if (!Bus::exists(QDBusConnection::SessionBus))
                    return promise->set_value(withoutKeyring);
                // A bus that has not answered may hold a keyring all the same, so this is no answer yet.
                const std::optional<QDBusConnection> bus = Bus::waitForConnection(QDBusConnection::SessionBus, busWait);
                if (!bus)
                    return promise->set_value({});
                if (!isOffered(*bus))
                    return promise->set_value(withoutKeyring);
                QKeychain::Job* job = makeJob(service);
                connect(
                    job, &QKeychain::Job::finished, this, [job, promise] { promise->set_value(outcomeOf(job)); },
                    Qt::SingleShotConnection);
                job->start();
            });
        return m_answer.wait_for(timeout) == std::future_status::ready ? m_answer.get() : Outcome{};
    }

private:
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
    return Worker::instance().run(makeJob, timeout, {.secret = QString()});
}

bool write(const QString& key, const QString& value, std::chrono::milliseconds timeout)
{
    const auto makeJob = [key, value](const QString& service) -> QKeychain::Job* {
        if (value.isEmpty())
            return newJob<QKeychain::DeletePasswordJob>(service, key);
        auto* job = newJob<QKeychain::WritePasswordJob>(service, key);
        job->setTextData(value);
        return job;
    };
    return Worker::instance().run(makeJob, timeout).secret.has_value();
}

} // namespace Platform::Keyring
