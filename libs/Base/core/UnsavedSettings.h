#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace Base {

/// A change of one setting, in its turn among the others.
struct SettingsChange
{
    QString key;
    /// None removes the key.
    std::optional<QVariant> value;

    bool operator==(const SettingsChange&) const = default;
};

/// The record of the settings changes that the end of a run could not store in their file, as the disk did not take
/// them in time, kept beside the file for the next start (`SettingsWriter`). It is written without waiting for the
/// disk, at the end of a run that waits for it no longer; the system stores it as it stores any file written, soon
/// after. A record that a power cut or anything else left incomplete or changed reads as none.
class UnsavedSettings
{
public:
    /// The record beside the settings file `settingsFile`.
    static QString recordOf(const QString& settingsFile);
    /// Writes the changes, in order, in place of any record there was; false if it could not.
    static bool write(const QString& record, const QList<SettingsChange>& changes);
    /// The changes in the record, in the order written; none if it cannot be read whole.
    static std::optional<QList<SettingsChange>> read(const QString& record);
};

} // namespace Base
