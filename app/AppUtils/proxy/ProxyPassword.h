#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace AppUtils::Qml {

/// The proxy's password in `Platform::SecretStore`, read once for the whole program and written on the secret store's
/// thread, in the order asked: the keyring may take long to answer, or first ask the user to unlock it, and the window
/// must not wait for it. GUI thread only.
class ProxyPassword : public QObject
{
    Q_OBJECT

public:
    enum class State
    {
        /// Nobody has asked for it yet.
        Unread,
        Reading,
        Known,
        /// The keyring is there but did not answer: a password may well be stored.
        OutOfReach,
    };

    /// The one instance, never destroyed: a thread that waits for the keyring cannot be joined.
    static ProxyPassword& instance();

    State state() const { return m_state; }
    /// Empty unless the state is `Known`.
    QString value() const { return m_value; }

    /// Starts a read, unless one is under way or the password is known. `answered` follows, always later.
    void read();
    /// Takes `password` at once and stores it, then removes a copy left in the clear in the settings; a read under
    /// way no longer counts.
    void write(const QString& password);

signals:
    /// The state has left `Reading`.
    void answered();

private:
    ProxyPassword() = default;
    void take(unsigned readNumber, const std::optional<QString>& password);
    /// Tells that the secret store refused the password, or its removal, and why.
    static void showNotStored(const QString& password, const QString& cause);

    State m_state = State::Unread;
    QString m_value;
    /// Counts the reads and writes asked for, so that an answer older than a write is dropped.
    unsigned m_requestNumber = 0;
};

} // namespace AppUtils::Qml
