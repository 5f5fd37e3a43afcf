#include <Base/core/SettingsWriter.h>

#include <QCoreApplication>
#include <QSettings>
#include <QThreadPool>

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

} // namespace

void SettingsWriter::setValue(const QString& key, const QVariant& value)
{
    writer().start([key, value] { QSettings().setValue(key, value); });
}

void SettingsWriter::waitForWrites()
{
    writer().waitForDone();
}

} // namespace Base
