#include <Base/core/SettingsWriter.h>

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QSettings>
#include <QThreadPool>

#include <memory>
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

std::unique_ptr<QSettings> settingsOf(const QString& application)
{
    if (application.isEmpty())
        return std::make_unique<QSettings>();
    return std::make_unique<QSettings>(QCoreApplication::organizationName(), application);
}

/// The settings of the calling thread to read from, made once. Making settings reads the file anew and writes what
/// another thread's settings have not written yet, waiting for the disk; reading made ones does neither. Never
/// destroyed, as destroying settings writes too.
QSettings& readerOf(const QString& application)
{
    thread_local QHash<QString, QSettings*> readers;
    // Settings name their file by the application's names as they are when made.
    const QString names = QCoreApplication::organizationName() + '\n' + QCoreApplication::applicationName();
    QSettings*& reader = readers[names + '\n' + application];
    if (!reader)
        reader = settingsOf(application).release();
    return *reader;
}

/// A key of the pending values: the same key in two files is two values.
QString pendingKey(const QString& application, const QString& key)
{
    return application + '\n' + key;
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

void write(const QString& application, const QString& key, const std::optional<QVariant>& value)
{
    const QString pendingAt = pendingKey(application, key);
    quint64 number = 0;
    {
        const QMutexLocker lock(&pending().mutex);
        number = ++pending().lastNumber;
        pending().byKey.insert(pendingAt, {value, number});
    }
    writer().start([application, key, value, pendingAt, number] {
        {
            const std::unique_ptr<QSettings> settings = settingsOf(application);
            // Writing an equal value would still rewrite the file.
            if (value && !isStored(*settings, key, *value))
                settings->setValue(key, *value);
            else if (!value && settings->contains(key))
                settings->remove(key);
        }
        const QMutexLocker lock(&pending().mutex);
        if (pending().byKey.value(pendingAt).number == number)
            pending().byKey.remove(pendingAt);
    });
}

} // namespace

void SettingsWriter::setValue(const QString& key, const QVariant& value, const QString& application)
{
    write(application, key, value);
}

void SettingsWriter::remove(const QString& key, const QString& application)
{
    write(application, key, std::nullopt);
}

QVariant SettingsWriter::value(const QString& key, const QVariant& defaultValue, const QString& application)
{
    {
        const QMutexLocker lock(&pending().mutex);
        if (const auto found = pending().byKey.constFind(pendingKey(application, key)); found != pending().byKey.cend())
            return found->value.value_or(defaultValue);
    }
    return readerOf(application).value(key, defaultValue);
}

void SettingsWriter::waitForWrites()
{
    writer().waitForDone();
}

} // namespace Base
