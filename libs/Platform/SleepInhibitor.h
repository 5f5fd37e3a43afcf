#pragma once

#include <QDBusUnixFileDescriptor>
#include <QString>

#include <memory>

namespace Platform {

/// Keeps the computer, but not its display, awake for as long as the object lives, if the system allows it. Neither the
/// system bus nor the login manager is waited for, so the lock comes a little later, from the main thread's event
/// loop, or never where they do not answer; one that comes after the object has gone is given back at once. Main
/// thread only.
class SleepInhibitor
{
public:
    /// The desktop may show the user who is keeping it awake, and why.
    SleepInhibitor(const QString& who, const QString& why);

    /// Whether the login manager has granted the lock.
    bool holds() const { return m_lock->isValid(); }

private:
    /// The login manager holds the lock until this descriptor is closed. The answer holds it weakly.
    std::shared_ptr<QDBusUnixFileDescriptor> m_lock = std::make_shared<QDBusUnixFileDescriptor>();
};

} // namespace Platform
