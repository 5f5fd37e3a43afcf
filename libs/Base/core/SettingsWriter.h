#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace Base {

/// Writes values to the application's settings on a thread of its own, in the order given. Each write rewrites the
/// whole settings file and waits for the disk, which the window's thread must not wait for; a value equal to the
/// stored one is not written at all. What is queued when the application object goes is written first. Any thread may
/// call it.
///
/// `application` names the settings file of another application of the organization, such as one that all of its
/// programs share; empty, the default, is the program's own file.
class SettingsWriter
{
public:
    /// Sets the value once the writes handed over before it are done.
    static void setValue(const QString& key, const QVariant& value, const QString& application = {});
    /// Removes the key, in its turn among the writes.
    static void remove(const QString& key, const QString& application = {});
    /// The value as the writes handed over so far leave it, without waiting for them, nor for the writer's save of the
    /// file. While the writer has writes of the file to do, values set straight into the file's settings meanwhile are
    /// not seen here.
    static QVariant value(const QString& key, const QVariant& defaultValue = {}, const QString& application = {});
    /// The keys right inside the group, as `value` sees them; an empty group is the file's top.
    static QStringList childKeys(const QString& group, const QString& application = {});
    /// The groups right inside the group, as `value` sees them.
    static QStringList childGroups(const QString& group, const QString& application = {});
    /// The path of the settings file, for the log.
    static QString fileName(const QString& application = {});
    /// Returns once every write handed over so far is done: before a value is read that a write may still change.
    static void waitForWrites();
};

} // namespace Base
