#include <Base/core/SettingsFileCheck.h>

#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QSettings>
#include <QStringDecoder>

namespace Base {
namespace {

/// Far more than the settings of any user, which take a few kilobytes; reading a file this large takes seconds.
constexpr qint64 largestSettingsFile = 1024 * 1024;

/// Settings are text in UTF-8; a NUL byte in them is what text in UTF-16 is made of.
bool isUtf8Text(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    return !decoder.hasError() && !text.contains(QChar::Null);
}

} // namespace

QString settingsFileProblem(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    if (info.isDir())
        return QObject::tr("it is a folder, not a file");
    if (!info.isFile())
        return QObject::tr("it is not a regular file");
    if (info.size() > largestSettingsFile)
        return QObject::tr("it has %1 bytes, far more than any settings file").arg(info.size());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    if (!isUtf8Text(file.readAll()))
        return QObject::tr("it is not text in UTF-8");
    // Only a format error counts: settings of the file that a full disk kept from being saved would fail the read
    // with an access error, as they are saved again first.
    if (QSettings(path, QSettings::IniFormat).status() == QSettings::FormatError)
        return QObject::tr("it does not read as settings");
    return {};
}

} // namespace Base
