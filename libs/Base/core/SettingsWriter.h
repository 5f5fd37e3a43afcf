#pragma once

#include <QString>
#include <QVariant>

namespace Base {

/// Writes values to the application's settings on a thread of its own, in the order given. Each write rewrites the
/// whole settings file and waits for the disk, which the window's thread must not wait for. What is queued when the
/// application object goes is written first. Any thread may call it.
class SettingsWriter
{
public:
    /// Sets the value once the writes handed over before it are done. Reading it back in this process sees it as
    /// soon as it is set.
    static void setValue(const QString& key, const QVariant& value);
    /// Returns once every write handed over so far is done: before a value is read that a write may still change.
    static void waitForWrites();
};

} // namespace Base
