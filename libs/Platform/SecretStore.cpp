#include <Platform/SecretStore.h>

#include <Platform/Keyring.h>

#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThreadPool>
#include <QUrl>

#include <cerrno>

// A file exists only while the keyring has missed the last write, so it is the newer of the two. An empty file
// thus hides a removed secret that the keyring may still hold.
namespace Platform {

SecretStore::SecretStore(std::chrono::milliseconds keyringTimeout)
    : m_keyringTimeout(keyringTimeout),
      m_folder(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/secrets")
{}

Keyring::Reading SecretStore::lookUp(const QString& key) const
{
    if (QFile file(filePath(key)); file.open(QIODevice::ReadOnly))
        return {.secret = QString::fromUtf8(file.readAll())};
    return Keyring::read(key, m_keyringTimeout);
}

QString SecretStore::whyNotWritten(const QString& key, const QString& secret) const
{
    if (const Keyring::Writing writing = Keyring::write(key, secret, m_keyringTimeout);
        writing != Keyring::Writing::Taken) {
        if (QString cause = writeFile(key, secret); !cause.isEmpty())
            return cause;
        // The empty file hides the keyring's entry from every read, yet the secret stays in the keyring: the removal
        // is not done until the keyring takes it.
        if (secret.isEmpty() && writing == Keyring::Writing::Refused)
            return "the desktop's keyring refused to remove it and still holds it";
        if (secret.isEmpty() && writing == Keyring::Writing::Unanswered)
            return "the desktop's keyring did not answer and still holds it";
        return {};
    }
    // The file would hide what the keyring now holds.
    if (QFile file(filePath(key)); file.exists() && !file.remove())
        return file.fileName() + ": " + file.errorString();
    return {};
}

QThreadPool& SecretStore::thread()
{
    static auto* pool = [] {
        auto* threads = new QThreadPool;
        threads->setMaxThreadCount(1);
        return threads;
    }();
    return *pool;
}

QString SecretStore::filePath(const QString& key) const
{
    return m_folder + '/' + QUrl::toPercentEncoding(key, {}, ".");
}

QString SecretStore::writeFile(const QString& key, const QString& secret) const
{
    constexpr auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    // Both set errno, and tell nothing else.
    if (!QDir().mkpath(m_folder) || !QFile::setPermissions(m_folder, ownerOnly | QFile::ExeOwner))
        return m_folder + ": " + qt_error_string(errno);

    const QByteArray bytes = secret.toUtf8();
    QSaveFile file(filePath(key));
    if (file.open(QIODevice::WriteOnly) && file.setPermissions(ownerOnly) && file.write(bytes) == bytes.size() &&
        file.commit())
        return {};
    return file.fileName() + ": " + file.errorString();
}

} // namespace Platform
