#pragma once

#include <QDBusUnixFileDescriptor>
#include <QString>

namespace Platform {

/// Keeps the computer, but not its display, awake for as long as the object lives, if the system allows it.
class SleepInhibitor
{
public:
    /// The desktop may show the user who is keeping it awake, and why.
    SleepInhibitor(const QString& who, const QString& why);

private:
    QDBusUnixFileDescriptor m_lock;
};

} // namespace Platform
