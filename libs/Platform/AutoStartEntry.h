#pragma once

#include <QString>
#include <QStringList>

namespace Platform {

/// The record by which the desktop starts a program when the user logs in. Any thread may use it.
class AutoStartEntry
{
public:
    explicit AutoStartEntry(const QString& name);

    bool exists() const;
    bool write(const QString& program, const QStringList& arguments) const;
    bool remove() const;

private:
    QString m_name;
    QString m_path;
};

} // namespace Platform
