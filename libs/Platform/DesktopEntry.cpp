/*
 * Builds a desktop entry's text, its arguments quoted for the command line and then escaped as an
 * entry value, and replaces files whose content differs.
 */
#include <Platform/DesktopEntry.h>

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>

namespace Platform {
namespace {

QString escapeValue(QString value)
{
    // Backslashes go first, or those of `\n` and `\r` would be doubled.
    return value.replace('\\', R"(\\)").replace('\n', R"(\n)").replace('\r', R"(\r)");
}

QString quoteArgument(QString argument)
{
    // An empty argument does not match, and so becomes `""` instead of vanishing.
    static const QRegularExpression plain(R"(\A[\w-]+\z)");
    static const QRegularExpression reserved(R"((["`$\\]))");
    if (plain.match(argument).hasMatch())
        return argument;
    return '"' + argument.replace(reserved, R"(\\1)").replace('%', "%%") + '"';
}

} // namespace

QByteArray DesktopEntry::text() const
{
    QStringList command{quoteArgument(program)};
    std::ranges::transform(arguments, std::back_inserter(command), quoteArgument);

    QStringList lines{"[Desktop Entry]", "Type=Application", "Name=" + escapeValue(name)};
    if (!urlScheme.isEmpty()) {
        // Added after the quoting, which would make it a literal `"%%u"`.
        command << "%u";
        lines << "MimeType=" + schemeMimeType(urlScheme) + ';' << "NoDisplay=true";
    }
    // The second escape: `a$b`, quoted as `"a\$b"`, is stored as `"a\\$b"`.
    lines << "Exec=" + escapeValue(command.join(' '));
    return lines.join('\n').toUtf8() + '\n';
}

QString schemeMimeType(const QString& scheme)
{
    return "x-scheme-handler/" + scheme;
}

bool updateFile(const QString& path, const QByteArray& content)
{
    if (QFile present(path); present.open(QIODevice::ReadOnly) && present.readAll() == content)
        return true;

    QSaveFile file(path);
    // Where a step fails, nothing is committed and the old file stays.
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) &&
           file.write(content) == content.size() && file.commit();
}

} // namespace Platform
