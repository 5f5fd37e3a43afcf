#include <Dravelin/login/SessionStore.h>

#include <Base/core/Dispatch.h>
#include <Base/core/SettingsWriter.h>
#include <Base/log/Log.h>
#include <Platform/SecretStore.h>

#include <QThreadPool>

#include <future>
#include <mutex>

namespace Dravelin::ViewModel {
namespace {

/// The name in the secret store, and where an older release kept the cookies in the clear.
constexpr char sessionKey[] = "Settings/SessionIdCookies";
/// Whether the secret store holds a session.
constexpr char sessionStoredKey[] = "Settings/SessionStored";
/// Set while a write is on its way to the secret store, and left set by a run that ended before it arrived.
constexpr char writePendingKey[] = "Settings/SessionWritePending";

std::shared_future<void>& lastWrite()
{
    static std::shared_future<void> done;
    return done;
}

/// What the writes share. Never destroyed: a write that the end gave up on may come back from the disk as late as the
/// exit's cleanup, once the static objects are gone.
struct Writes
{
    std::mutex mutex;
    /// Counts the writes of this run, so that only the last one clears the mark. Guarded by the mutex, so that a
    /// write never clears the mark of one asked just after it.
    quint64 count = 0;
    /// The handler of refused writes, in its context's thread. Guarded by the mutex.
    std::function<void(const QString& session, const QString& cause)> failureHandler;
};

Writes& writes()
{
    static auto* const all = new Writes;
    return *all;
}

void rememberStored(const QString& session)
{
    Base::SettingsWriter::setValue(sessionStoredKey, !session.isEmpty());
}

bool writeWasPending()
{
    return Base::SettingsWriter::value(writePendingKey, false).toBool();
}

bool sessionStored(bool accountNamed)
{
    return Base::SettingsWriter::value(sessionStoredKey, accountNamed).toBool();
}

} // namespace

std::optional<QString> SessionStore::knownSession(bool accountNamed)
{
    if (const QVariant plain = Base::SettingsWriter::value(sessionKey); plain.isValid()) {
        write(plain.toString());
        return plain.toString();
    }
    if (!sessionStored(accountNamed)) {
        if (writeWasPending())
            write(QString());
        return QString();
    }
    return std::nullopt;
}

bool SessionStore::lastSessionLost()
{
    return writeWasPending() && sessionStored(/*accountNamed=*/false);
}

void SessionStore::read(QObject* context, std::chrono::milliseconds keyringTimeout,
                        std::function<void(const std::optional<QString>& session, bool refused)> done)
{
    const auto deliver =
        Base::Dispatch::executableInContextThread(context, [done](const Platform::Keyring::Reading& reading) {
            const std::optional<QString>& session = reading.secret;
            // A keyring out of reach must not forget a stored session for good.
            if (session && !session->isEmpty())
                rememberStored(*session);
            // The store has now told what it holds after the last run's lost write.
            if (const std::lock_guard lock(writes().mutex); session && writes().count == 0)
                Base::SettingsWriter::remove(writePendingKey);
            done(session, reading.refused);
        });
    Platform::SecretStore::thread().start(
        [deliver, store = Platform::SecretStore(keyringTimeout)] { deliver(store.lookUp(sessionKey)); });
}

void SessionStore::write(const QString& session)
{
    rememberStored(session);
    quint64 number = 0;
    {
        const std::lock_guard lock(writes().mutex);
        number = ++writes().count;
        Base::SettingsWriter::setValue(writePendingKey, true);
    }
    auto written = std::make_shared<std::promise<void>>();
    lastWrite() = written->get_future().share();
    Platform::SecretStore::thread().start([written, session, number, store = Platform::SecretStore()] {
        const QString cause = store.whyNotWritten(sessionKey, session);
        if (cause.isEmpty())
            Base::SettingsWriter::remove(sessionKey); // Never again in the clear.
        else
            Base::Log::error("Login", "The session could not be stored: " + cause);
        {
            const std::lock_guard lock(writes().mutex);
            // A session that stays stored after a sign-out is removed by the next start.
            if (number == writes().count && (cause.isEmpty() || !session.isEmpty()))
                Base::SettingsWriter::remove(writePendingKey);
            if (!cause.isEmpty() && writes().failureHandler)
                writes().failureHandler(session, cause);
        }
        written->set_value();
    });
}

void SessionStore::setFailureHandler(QObject* context,
                                     std::function<void(const QString& session, const QString& cause)> failed)
{
    const std::lock_guard lock(writes().mutex);
    writes().failureHandler = Base::Dispatch::executableInContextThread(context, std::move(failed));
}

bool SessionStore::waitForWrites(std::chrono::milliseconds limit)
{
    return !lastWrite().valid() || lastWrite().wait_for(limit) == std::future_status::ready;
}

} // namespace Dravelin::ViewModel
