#include <Dravelin/login/SessionStore.h>

#include <Base/core/Dispatch.h>
#include <Base/log/Log.h>
#include <Platform/SecretStore.h>

#include <QSettings>
#include <QThreadPool>

#include <future>

namespace Dravelin::ViewModel {
namespace {

/// The name in the secret store, and where an older release kept the cookies in the clear.
constexpr char sessionKey[] = "Settings/SessionIdCookies";
/// Whether the secret store holds a session.
constexpr char sessionStoredKey[] = "Settings/SessionStored";

std::shared_future<void>& lastWrite()
{
    static std::shared_future<void> done;
    return done;
}

void rememberStored(const QString& session)
{
    QSettings().setValue(sessionStoredKey, !session.isEmpty());
}

} // namespace

std::optional<QString> SessionStore::knownSession(bool accountNamed)
{
    if (const QVariant plain = QSettings().value(sessionKey); plain.isValid()) {
        write(plain.toString());
        return plain.toString();
    }
    if (!QSettings().value(sessionStoredKey, accountNamed).toBool())
        return QString();
    return std::nullopt;
}

void SessionStore::read(QObject* context, std::function<void(const std::optional<QString>& session)> done)
{
    const auto deliver =
        Base::Dispatch::executableInContextThread(context, [done](const std::optional<QString>& session) {
            // A keyring out of reach must not forget a stored session for good.
            if (session && !session->isEmpty())
                rememberStored(*session);
            done(session);
        });
    Platform::SecretStore::thread().start(
        [deliver, store = Platform::SecretStore()] { deliver(store.find(sessionKey)); });
}

void SessionStore::write(const QString& session)
{
    rememberStored(session);
    auto written = std::make_shared<std::promise<void>>();
    lastWrite() = written->get_future().share();
    Platform::SecretStore::thread().start([written, session, store = Platform::SecretStore()] {
        if (store.write(sessionKey, session))
            QSettings().remove(sessionKey); // Never again in the clear.
        else
            Base::Log::error("Login", "The session could not be stored");
        written->set_value();
    });
}

void SessionStore::waitForWrites()
{
    if (lastWrite().valid())
        lastWrite().wait();
}

} // namespace Dravelin::ViewModel
