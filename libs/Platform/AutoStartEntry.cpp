#include <Platform/AutoStartEntry.h>

#include <Platform/DesktopEntry.h>

#include <QFile>
#include <QStandardPaths>

namespace Platform {

AutoStartEntry::AutoStartEntry(const QString& name)
    : m_name(name),
      m_path(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/autostart/" + name +
             ".desktop")
{}

bool AutoStartEntry::exists() const
{
    return QFile::exists(m_path);
}

bool AutoStartEntry::write(const QString& program, const QStringList& arguments) const
{
    return updateFile(m_path, DesktopEntry{.name = m_name, .program = program, .arguments = arguments}.text());
}

bool AutoStartEntry::remove() const
{
    return !exists() || QFile::remove(m_path);
}

} // namespace Platform
