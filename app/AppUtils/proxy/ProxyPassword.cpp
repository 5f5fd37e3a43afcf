/*
 * Keeps one copy of the password in memory for the GUI thread and leaves the slow keyring work to
 * the secret store's thread. A read posts its result back to `take`, which publishes it through
 * `answered`. A write sets the value first and stores it afterwards, so callers see it at once.
 * Both raise the same request number, which decides whether a read's answer still counts.
 */
#include <AppUtils/proxy/ProxyPassword.h>

#include <Base/core/SettingsWriter.h>
#include <Base/log/Log.h>
#include <Notification/Center.h>
#include <Platform/SecretStore.h>

#include <QCoreApplication>
#include <QThreadPool>

#include <optional>

namespace AppUtils::Qml {
namespace {

constexpr char passwordKey[] = "Proxy/proxyPassword";

} // namespace

ProxyPassword& ProxyPassword::instance()
{
    static auto* password = new ProxyPassword;
    return *password;
}

void ProxyPassword::read()
{
    // `OutOfReach` passes this check, so a later call asks the keyring again.
    if (m_state == State::Reading || m_state == State::Known)
        return;
    m_state = State::Reading;
    const unsigned number = ++m_requestNumber;
    Platform::SecretStore::thread().start([this, number, store = Platform::SecretStore()] {
        const std::optional<QString> password = store.find(passwordKey);
        // Queued to this object's thread, since state and value are touched only there.
        QMetaObject::invokeMethod(this, [this, number, password] { take(number, password); });
    });
}

void ProxyPassword::write(const QString& password)
{
    const bool wasReading = m_state == State::Reading;
    // With read 1 under way the number becomes 2, so `take(1, ...)` returns without overwriting
    // the new value.
    ++m_requestNumber;
    m_state = State::Known;
    m_value = password;
    Platform::SecretStore::thread().start([this, password, store = Platform::SecretStore()] {
        const QString cause = store.whyNotWritten(passwordKey, password);
        if (cause.isEmpty())
            return Base::SettingsWriter::remove(passwordKey); // Where an older release kept it in the clear.
        Base::Log::error("ProxySettings", "The proxy password could not be stored: " + cause);
        QMetaObject::invokeMethod(this, [password, cause] { showNotStored(password, cause); });
    });
    // The overtaken read will emit nothing, so whoever waits for it is answered here.
    if (wasReading)
        emit answered();
}

void ProxyPassword::showNotStored(const QString& password, const QString& cause)
{
    if (auto* center = Notification::Center::instance())
        center->pushNotification(
            {.type = Notification::NotificationType::Error,
             .title =
                 password.isEmpty() ? tr("The proxy password stays stored") : tr("The proxy password cannot be stored"),
             .description =
                 password.isEmpty()
                     ? tr("The proxy password could not be removed: %1.").arg(cause.toHtmlEscaped())
                     : tr("The proxy password could not be stored for the next start: %1. It is used until %2 quits.")
                           .arg(cause.toHtmlEscaped(), QCoreApplication::applicationName()),
             .pin = true});
}

void ProxyPassword::take(unsigned readNumber, const std::optional<QString>& password)
{
    if (readNumber != m_requestNumber)
        return;
    // An empty string that was answered still counts as `Known`; only a missing answer means
    // `OutOfReach`.
    m_state = password ? State::Known : State::OutOfReach;
    m_value = password.value_or(QString());
    if (!password)
        Base::Log::warning("ProxySettings", "The keyring did not answer: the proxy password is unknown");
    emit answered();
}

} // namespace AppUtils::Qml
