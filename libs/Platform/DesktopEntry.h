#pragma once

#include <QString>
#include <QStringList>

namespace Platform {

/// A freedesktop.org entry that starts a program.
struct DesktopEntry
{
    QString name;
    QString program;
    QStringList arguments;
    /// If set, the entry handles links of this scheme, gets each as its last argument and is in no menu.
    QString urlScheme;

    QByteArray text() const;
};

/// The type under which the desktop knows the links of a scheme.
QString schemeMimeType(const QString& scheme);

/// Replaces the file in one step and makes its folder. A file that has that content already is left alone.
bool updateFile(const QString& path, const QByteArray& content);

} // namespace Platform
