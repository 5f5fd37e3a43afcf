#include <Notification/EventCounter.h>

#include <QSettings>

namespace Notification {

EventCounter::EventCounter(int period, const QString& settingsKey, std::function<void()> callback, Mode mode, int limit)
    : m_period(period),
      m_settingsKey(settingsKey),
      m_callback(std::move(callback)),
      m_mode(mode),
      m_limit(limit == 0 ? period : limit)
{
    const int stored = m_settingsKey.isEmpty() ? 0 : QSettings().value(m_settingsKey).toInt();
    m_count = stored > m_limit ? 0 : stored;
}

EventCounter::EventCounter(const EventCounter& other)
    : QObject(),
      m_period(other.m_period),
      m_settingsKey(other.m_settingsKey),
      m_callback(other.m_callback),
      m_mode(other.m_mode),
      m_limit(other.m_limit)
{}

bool EventCounter::increase()
{
    if (std::exchange(m_counted, true) && m_mode == CountOnce)
        return false;
    ++m_count;
    save();
    return check();
}

bool EventCounter::check()
{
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
    save();
}

void EventCounter::save() const
{
    if (!m_settingsKey.isEmpty())
        QSettings().setValue(m_settingsKey, m_count);
}

} // namespace Notification
