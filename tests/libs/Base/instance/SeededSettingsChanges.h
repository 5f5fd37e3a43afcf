#pragma once

#include <Base/core/UnsavedSettings.h>

#include <QMap>
#include <QStringList>

#include <random>

namespace instance {

/// A run of changes of a few settings, drawn from `seed`, as a program makes them: values of each kind that the
/// settings hold, set again, and removes of keys and of whole groups.
struct SeededSettingsChanges
{
    explicit SeededSettingsChanges(unsigned seed)
    {
        std::mt19937 random(seed);
        const auto below = [&](int bound) { return int(random() % unsigned(bound)); };
        static const QStringList keys = {"Test/a", "Test/b", "Test/g", "Test/g/x", "Test/g/y", "Test/h/deep/z"};
        const int count = 2 + below(12);
        for (int number = 0; number < count; ++number) {
            const QString key = keys[below(int(keys.size()))];
            const int kind = below(5);
            const int drawn = below(4);
            if (kind == 0)
                changes.append({key, std::nullopt});
            else if (kind == 1)
                changes.append({key, drawn});
            else if (kind == 2)
                changes.append({key, QString("text %1").arg(drawn)});
            else if (kind == 3)
                changes.append({key, QStringList{"list", QString::number(drawn)}});
            else
                changes.append({key, drawn % 2 == 0});
        }
        storedBeforeTheDiskStops = below(int(changes.size()));
    }

    /// The settings as the changes leave them, as `listed` gives them.
    QStringList result() const
    {
        QMap<QString, QString> settings;
        for (const auto& [key, value] : changes) {
            if (value)
                settings.insert(key, shown(*value));
            else
                settings.removeIf(
                    [&](const auto& entry) { return entry.key() == key || entry.key().startsWith(key + '/'); });
        }
        return listed(settings);
    }

    /// "key=value" for each setting, in the order of the keys.
    static QStringList listed(const QMap<QString, QString>& settings)
    {
        QStringList lines;
        for (const auto& [key, value] : settings.asKeyValueRange())
            lines.append(key + '=' + value);
        return lines;
    }

    /// A value as text, as the settings file gives it back.
    static QString shown(const QVariant& value)
    {
        return value.typeId() == QMetaType::QStringList ? value.toStringList().join('|') : value.toString();
    }

    QList<Base::SettingsChange> changes;
    /// How many of the changes the disk stores before it stops answering.
    int storedBeforeTheDiskStops = 0;
};

} // namespace instance
