#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QObject>
#include <QStringList>

namespace SoftwareUpdate {

/// The update offered to this installation, as read from the appcast. A value: the manager keeps the
/// current one and hands copies to the controller and the windows.
class Patch
{
    Q_GADGET
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QStringList descriptions READ descriptions CONSTANT)
    Q_PROPERTY(QDateTime date READ date CONSTANT)
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(bool manual READ manual CONSTANT)
    Q_PROPERTY(QString manualUrl READ manualUrl CONSTANT)
    Q_PROPERTY(QString autoUrl READ autoUrl CONSTANT)
    Q_PROPERTY(QString compression READ compression CONSTANT)
    Q_PROPERTY(QString hash READ hash CONSTANT)
    Q_PROPERTY(QString minimumSystemVersion READ minimumSystemVersion CONSTANT)

public:
    static constexpr const char* lzmaCompression = "lzma";
    static constexpr const char* zipCompression = "zip";

    const QString& title() const { return m_title; }
    /// The release notes (HTML) of every version from the offered one down to the running one.
    const QStringList& descriptions() const { return m_descriptions; }
    /// Invalid when the feed gave none.
    const QDateTime& date() const { return m_date; }
    const QString& version() const { return m_version; }
    /// The update cannot be installed here; the user fetches it from `manualUrl`.
    bool manual() const { return m_manual; }
    /// A web page.
    const QString& manualUrl() const { return m_manualUrl; }
    /// The package: a 7z archive when `compression` is "lzma", else a zip archive.
    const QString& autoUrl() const { return m_autoUrl; }
    const QString& compression() const { return m_compression; }
    /// The package's expected MD5 digest, in hexadecimal.
    const QString& hash() const { return m_hash; }
    /// The lowest system version the update runs on; empty for any.
    const QString& minimumSystemVersion() const { return m_minimumSystemVersion; }

private:
    friend class AppcastReader;

    QString m_title;
    QStringList m_descriptions;
    QDateTime m_date;
    QString m_version;
    bool m_manual = false;
    QString m_manualUrl;
    QString m_autoUrl;
    QString m_compression;
    QString m_hash;
    QString m_minimumSystemVersion;
};

} // namespace SoftwareUpdate

Q_DECLARE_METATYPE(SoftwareUpdate::Patch)
