/*
 * Makes a program the user's default handler for a URL scheme, by writing a desktop entry and then
 * naming it in `mimeapps.list`. The list is touched only once the entry has been written, so a
 * failed first step leaves the old default in place.
 */
#include <Platform/UrlSchemeHandler.h>

#include <Platform/DesktopEntry.h>

#include <QFile>
#include <QStandardPaths>

namespace Platform {
namespace {

/// Edits line by line: the file is the user's, and QSettings would drop its comments and mangle its keys.
QByteArray withDefaultApplication(const QByteArray& list, const QByteArray& mimeType, const QByteArray& entryName)
{
    constexpr char defaultsGroup[] = "[Default Applications]";

    // An empty file splits into one empty line, so `last` is valid here. Dropping the empty piece
    // after a final newline keeps the join below from adding a blank line each time.
    QByteArrayList lines = list.split('\n');
    if (lines.last().isEmpty())
        lines.removeLast();

    const auto isDefaultsGroup = [&](const QByteArray& line) { return line.trimmed() == defaultsGroup; };
    if (std::ranges::none_of(lines, isDefaultsGroup))
        lines.append(defaultsGroup);

    // Searched only after the append above, which guarantees a match and could have invalidated
    // earlier iterators.
    const auto first = std::ranges::find_if(lines, isDefaultsGroup) + 1;
    const auto last = std::find_if(first, lines.end(), [](const QByteArray& line) { return line.startsWith('['); });
    // Keys are compared trimmed and within this group only: for `a/b`, the line `a/b =
    // old.desktop` is found and becomes `a/b=new.desktop;`.
    const auto present = std::find_if(
        first, last, [&](const QByteArray& line) { return line.split('=').first().trimmed() == mimeType; });

    const QByteArray association = mimeType + '=' + entryName + ';';
    if (present != last)
        *present = association;
    else
        lines.insert(first, association);
    return lines.join('\n') + '\n';
}

bool setDefaultApplication(const QString& mimeType, const QString& entryName)
{
    QFile list(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/mimeapps.list");
    // A missing list counts as empty, but one that cannot be read stops here, or the update would
    // overwrite the user's other associations.
    if (list.exists() && !list.open(QIODevice::ReadOnly))
        return false;
    const QByteArray present = list.isOpen() ? list.readAll() : QByteArray();
    return updateFile(list.fileName(), withDefaultApplication(present, mimeType.toUtf8(), entryName.toUtf8()));
}

} // namespace

bool registerUrlScheme(const QString& scheme, const QString& applicationName, const QString& program)
{
    const DesktopEntry entry{.name = applicationName, .program = program, .urlScheme = scheme};
    const QString entryName = scheme + "-handler.desktop";
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    return updateFile(folder + '/' + entryName, entry.text()) &&
           setDefaultApplication(schemeMimeType(scheme), entryName);
}

} // namespace Platform
