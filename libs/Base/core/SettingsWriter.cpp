#include <Base/core/SettingsWriter.h>

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QSettings>
#include <QThreadPool>

#include <optional>

namespace Base {
namespace {

/// One thread, so that the values are written in the order in which they were handed over. Never destroyed: a
/// write may be handed over while static objects are destroyed.
QThreadPool& writer()
{
    static QThreadPool* const pool = [] {
        auto* threads = new QThreadPool;
        threads->setMaxThreadCount(1);
        // An idle thread leaves soon: most runs write a few values.
        threads->setExpiryTimeout(1'000);
        // The settings need the application: what is still queued is written before it goes.
        qAddPostRoutine(&SettingsWriter::waitForWrites);
        return threads;
    }();
    return *pool;
}

/// A value handed over and not yet written; none for a key to remove. The number tells a later write of the key.
struct PendingValue
{
    std::optional<QVariant> value;
    quint64 number = 0;
};

/// What readers see before the writer thread has come to it. Never destroyed, as the writer.
struct PendingValues
{
    QMutex mutex;
    QHash<QString, PendingValue> byKey;
    quint64 lastNumber = 0;
};

PendingValues& pending()
{
    static auto* const values = new PendingValues;
    return *values;
}

/// True where the file holds the value already. The file gives a plain value back as text, so that is compared as
/// text; a value that text cannot hold whole, such as a list, is compared as it stands.
bool isStored(const QSettings& settings, const QString& key, const QVariant& value)
{
    if (!settings.contains(key))
        return false;
    const QVariant stored = settings.value(key);
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return stored.typeId() == QMetaType::QString ? stored.toString() == value.toString() : stored == value;
    default:
        return stored == value;
    }
}

void write(const QString& key, const std::optional<QVariant>& value)
{
    quint64 number = 0;
    {
        const QMutexLocker lock(&pending().mutex);
        number = ++pending().lastNumber;
        pending().byKey.insert(key, {value, number});
    }
    writer().start([key, value, number] {
        {
            QSettings settings;
            // Writing an equal value would still rewrite the file.
            if (value && !isStored(settings, key, *value))
                settings.setValue(key, *value);
            else if (!value && settings.contains(key))
                settings.remove(key);
        }
        const QMutexLocker lock(&pending().mutex);
        if (pending().byKey.value(key).number == number)
            pending().byKey.remove(key);
    });
}

} // namespace

void SettingsWriter::setValue(const QString& key, const QVariant& value)
{
    write(key, value);
}

void SettingsWriter::remove(const QString& key)
{
    write(key, std::nullopt);
}

QVariant SettingsWriter::value(const QString& key, const QVariant& defaultValue)
{
    {
        const QMutexLocker lock(&pending().mutex);
        if (const auto found = pending().byKey.constFind(key); found != pending().byKey.cend())
            return found->value.value_or(defaultValue);
    }
    return QSettings().value(key, defaultValue);
}

void SettingsWriter::waitForWrites()
{
    writer().waitForDone();
}

} // namespace Base
