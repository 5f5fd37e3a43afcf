#include <Base/system/AutoStart.h>

#include <Base/core/BlockingWork.h>
#include <Base/core/Dispatch.h>
#include <Platform/AutoStartEntry.h>

namespace Base {
namespace {

constexpr char autoStartArgument[] = "--autostart";

::Platform::AutoStartEntry applicationEntry()
{
    return ::Platform::AutoStartEntry(QCoreApplication::applicationName());
}

} // namespace

bool AutoStart::autoStarted()
{
    static const bool started = QCoreApplication::arguments().contains(autoStartArgument, Qt::CaseInsensitive);
    return started;
}

bool AutoStart::isRunValuePresent()
{
    return applicationEntry().exists();
}

void AutoStart::writeRunValue(bool on)
{
    if (on)
        applicationEntry().write(QCoreApplication::applicationFilePath(), {autoStartArgument});
    else
        applicationEntry().remove();
}

void AutoStart::setEnabled(bool enabled)
{
    if (m_ready && enabled == m_enabled)
        return;
    ++m_writeCount;
    writeRunValue(enabled);
    apply(isRunValuePresent());
}

void AutoStart::reload()
{
    const auto report = Dispatch::executableInContextThread(this, [this, writeCount = m_writeCount](bool present) {
        // What was read before a later write is out of date.
        if (writeCount == m_writeCount)
            apply(present);
    });

    m_ready = false;
    emit readyChanged();
    // The look at the entry may wait for the disk. An end that gives it up loses nothing, and the report of a late one
    // is dropped with the object it was for.
    BlockingWork::start([report, entry = applicationEntry()] { report(entry.exists()); });
}

void AutoStart::apply(bool enabled)
{
    const bool wasEnabled = std::exchange(m_enabled, enabled);
    const bool wasReady = std::exchange(m_ready, true);
    if (wasEnabled != enabled)
        emit autoStartEnabledChanged();
    if (!wasReady)
        emit readyChanged();
}

} // namespace Base
