#include <Base/core/SettingsFileCheck.h>

#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QSettings>
#include <QStringDecoder>

#include <optional>

namespace Base {
namespace {

/// Far more than the settings of any user, which take a few kilobytes; reading a file this large takes seconds.
constexpr qint64 largestSettingsFile = 1024 * 1024;

/// The text of settings, which are in UTF-8, without its byte order mark; none for other bytes. A NUL byte in them is
/// what text in UTF-16 is made of.
std::optional<QString> utf8Text(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(bytes);
    if (decoder.hasError() || text.contains(QChar::Null))
        return std::nullopt;
    return text;
}

enum class LineKind
{
    /// Blanks, or a comment.
    Nothing,
    Group,
    Key,
    /// None of those: plain text.
    Other
};

LineKind kindOf(QStringView line)
{
    const QStringView trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(u';'))
        return LineKind::Nothing;
    if (trimmed.startsWith(u'['))
        return trimmed.contains(u']') ? LineKind::Group : LineKind::Other;
    return trimmed.contains(u'=') ? LineKind::Key : LineKind::Other;
}

/// Whether every line of `text` is one that Qt's reader takes as settings: nothing but blanks, a comment (";"), a
/// group ("[name]") or a key with its value ("key=value"), a value going on over the next line where it ends in a
/// backslash or leaves a quote open. Qt's reader would skip any other line, and its save drop it. The status of Qt's
/// reader cannot tell: it meets such a line only as it reads a group's keys, not as it takes a file, and not at all
/// where it takes a file that it has read before from its cache.
bool isSettingsText(QStringView text)
{
    bool inQuotes = false;
    bool continued = false;
    for (const QStringView line : text.split(u'\n')) {
        if (!inQuotes && !continued) {
            const LineKind kind = kindOf(line);
            if (kind == LineKind::Other)
                return false;
            if (kind != LineKind::Key)
                continue;
        }
        // A key's line, or one that its value goes on over.
        const QStringView value = line.trimmed();
        continued = false;
        for (qsizetype at = 0; at < value.size(); ++at) {
            if (value[at] == u'"')
                inQuotes = !inQuotes;
            else if (value[at] == u'\\' && ++at == value.size())
                continued = true;
        }
    }
    return true;
}

/// Why the file that `info` names, or that its link names, cannot be read as settings.
QString contentProblem(const QFileInfo& info)
{
    if (info.isDir())
        return QObject::tr("it is a folder, not a file");
    if (!info.isFile())
        return QObject::tr("it is not a regular file");
    if (info.size() > largestSettingsFile)
        return QObject::tr("it has %1 bytes, far more than any settings file").arg(info.size());
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    const std::optional<QString> text = utf8Text(file.readAll());
    if (!text)
        return QObject::tr("it is not text in UTF-8");
    // Only a format error counts: settings of the file that a full disk kept from being saved would fail the read
    // with an access error, as they are saved again first.
    if (!isSettingsText(*text) || QSettings(info.filePath(), QSettings::IniFormat).status() == QSettings::FormatError)
        return QObject::tr("it does not read as settings");
    return {};
}

} // namespace

QString settingsFileProblem(const QString& path)
{
    const QFileInfo info(path);
    // Saving through a link whose file is missing would make that file, wherever it names.
    if (info.isSymLink() && !info.exists())
        return QObject::tr("it is a link to %1, which is not there").arg(info.symLinkTarget());
    if (!info.exists())
        return {};
    const QString problem = contentProblem(info);
    if (problem.isEmpty() || !info.isSymLink())
        return problem;
    return QObject::tr("it is a link to %1, and %2").arg(info.symLinkTarget(), problem);
}

} // namespace Base
