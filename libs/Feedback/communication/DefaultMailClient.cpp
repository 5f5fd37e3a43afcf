#include "DefaultMailClient.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTextStream>

namespace Feedback {

namespace {

constexpr const char* mailtoType = "x-scheme-handler/mailto";

/// The value of `key` in `group` of a desktop-style file.
QString readEntry(const QString& path, const QString& group, const QString& key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream stream(&file);
    bool inGroup = false;
    while (!stream.atEnd()) {
        const QString line = stream.readLine().trimmed();
        if (line.startsWith('['))
            inGroup = line == "[" + group + "]";
        else if (inGroup && line.section('=', 0, 0).trimmed() == key)
            return line.section('=', 1).trimmed();
    }
    return QString();
}

/// The desktop entry chosen for mailto links, by the order of precedence of the XDG specification.
QString chosenDesktopEntry()
{
    QStringList lists;
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        lists.append(QDir(folder).filePath("mimeapps.list"));
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation))
        lists.append(QDir(folder).filePath("mimeapps.list"));
    for (const QString& list : lists) {
        // Several entries may be listed; the first one is the choice.
        const QString entries = readEntry(list, "Default Applications", mailtoType);
        if (!entries.isEmpty())
            return entries.section(';', 0, 0);
    }
    return QString();
}

} // namespace

QString defaultMailClientCommand()
{
    const QString entry = chosenDesktopEntry();
    if (entry.isEmpty())
        return QString();
    const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entry);
    return path.isEmpty() ? QString() : readEntry(path, "Desktop Entry", "Exec");
}

} // namespace Feedback
