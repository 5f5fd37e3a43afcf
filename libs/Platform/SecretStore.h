#pragma once

#include <Platform/Keyring.h>

#include <QString>

class QThreadPool;

#include <chrono>
#include <optional>

namespace Platform {

/// Keeps the application's passwords and session cookies out of its settings: in the desktop's keyring or,
/// where there is none or it does not answer, in files that only the user can read. An empty secret is no
/// secret. Objects hold no secrets themselves, so make one where needed, on any thread.
///
/// Calls block, without running an event loop: not at all without a keyring, and for `keyringTimeout` at most
/// with one, which may be asking the user to unlock it. So read a secret once, not at every use.
class SecretStore
{
public:
    /// How long a call waits for the keyring where its caller sets no bound of its own.
    static constexpr std::chrono::milliseconds defaultKeyringTimeout = std::chrono::seconds(15);

    explicit SecretStore(std::chrono::milliseconds keyringTimeout = defaultKeyringTimeout);

    /// `key` is any text, such as "Proxy/proxyPassword". Empty if nothing is stored or it is out of reach.
    QString read(const QString& key) const { return find(key).value_or(QString()); }
    /// As `read`, but nothing where the keyring is there and failed or did not answer: a secret may then be stored.
    std::optional<QString> find(const QString& key) const { return lookUp(key).secret; }
    /// As `find`, and tells a keyring that refused from one that did not answer.
    Keyring::Reading lookUp(const QString& key) const;
    /// False if the secret could be stored nowhere.
    bool write(const QString& key, const QString& secret) const { return whyNotWritten(key, secret).isEmpty(); }
    bool remove(const QString& key) const { return write(key, {}); }
    /// As `write`, and tells why the secret could be stored nowhere: the file that the keyring's stand-in could not
    /// write and the system's cause, such as ".../secrets: Read-only file system". Empty once stored. A removal that
    /// a keyring refused or did not answer is not done either, though no read finds the secret any more: the keyring
    /// still holds it, and the removal is to be asked again.
    QString whyNotWritten(const QString& key, const QString& secret) const;

    /// A thread for the calls that must not hold up their caller: they run one at a time, in the order started. Never
    /// destroyed, since a thread that waits for the keyring cannot be joined.
    static QThreadPool& thread();

private:
    QString filePath(const QString& key) const;
    /// Why the file could not be written; empty once it is.
    QString writeFile(const QString& key, const QString& secret) const;

    std::chrono::milliseconds m_keyringTimeout;
    QString m_folder;
};

} // namespace Platform
