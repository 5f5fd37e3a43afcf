/*
 * Each counted event raises the number in memory, `check` runs the callback on multiples of the
 * period, and a single-shot timer gathers changes into one write of the settings. While that timer
 * is active, a change is waiting to be written. With the period 3 and the limit 10 the callback
 * runs at 3, 6, 9 and 12, and only then does the count return to 0.
 */
#include <Notification/EventCounter.h>

#include <Base/core/SettingsWriter.h>

namespace Notification {
namespace {

/// With what an earlier counter of the same key has handed over, whether it is in the file yet or not.
int storedCount(const QString& key)
{
    return Base::SettingsWriter::value(key).toInt();
}

} // namespace

EventCounter::EventCounter(int period, const QString& settingsKey, std::function<void()> callback, Mode mode, int limit,
                           std::chrono::milliseconds saveDelay)
    : m_period(period),
      m_settingsKey(settingsKey),
      m_callback(std::move(callback)),
      m_mode(mode),
      m_limit(limit == 0 ? period : limit)
{
    const int stored = m_settingsKey.isEmpty() ? 0 : storedCount(m_settingsKey);
    // A stored count can lie above a limit that has since been lowered: 37 with a limit of 10
    // starts again at 0.
    m_count = stored > m_limit ? 0 : stored;
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(saveDelay);
    connect(&m_saveTimer, &QTimer::timeout, this, &EventCounter::save);
}

EventCounter::EventCounter(const EventCounter& other)
    : QObject(),
      m_period(other.m_period),
      m_settingsKey(other.m_settingsKey),
      m_callback(other.m_callback),
      m_mode(other.m_mode),
      m_limit(other.m_limit)
{
    // A `QTimer` cannot be copied, so the copy sets up its own with the same delay.
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(other.m_saveTimer.intervalAsDuration());
    connect(&m_saveTimer, &QTimer::timeout, this, &EventCounter::save);
}

EventCounter::~EventCounter()
{
    if (m_saveTimer.isActive())
        save();
}

bool EventCounter::increase()
{
    if (std::exchange(m_counted, true) && m_mode == CountOnce)
        return false;
    ++m_count;
    changed();
    return check();
}

bool EventCounter::check()
{
    // 0 is a multiple as well, so a direct call before the first event runs the callback.
    if (m_count % m_period != 0)
        return false;
    if (m_callback)
        m_callback();
    wrapAtLimit();
    return true;
}

void EventCounter::wrapAtLimit()
{
    if (m_count < m_limit)
        return;
    m_count = 0;
    changed();
}

void EventCounter::changed()
{
    // The first change starts the wait; later ones join it.
    if (!m_settingsKey.isEmpty() && !m_saveTimer.isActive())
        m_saveTimer.start();
}

void EventCounter::save()
{
    m_saveTimer.stop();
    Base::SettingsWriter::setValue(m_settingsKey, m_count);
}

} // namespace Notification
