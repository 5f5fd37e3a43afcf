#pragma once

#include <QObject>

#include <functional>

namespace Notification {

/// Counts one kind of event and runs a callback on every `period`-th. GUI thread only.
class EventCounter : public QObject
{
    Q_OBJECT

public:
    enum Mode
    {
        CountOnce = 0, ///< After one `increase` the others are ignored until `resetCounted`.
        CountEveryCall = 1
    };

    /// `period` is positive. With a `settingsKey` the count survives restarts. It returns to 0 after the callback
    /// that reaches `limit`; a limit of 0 means after every callback. `callback` may be empty.
    EventCounter(int period, const QString& settingsKey, std::function<void()> callback, Mode mode, int limit);
    /// A counter with the same rules that starts at 0.
    EventCounter(const EventCounter& other);
    EventCounter& operator=(const EventCounter&) = delete;

    /// Inside the callback, the count that has triggered it.
    int count() const { return m_count; }

    /// If the count is a multiple of the period: runs the callback, wraps and returns true.
    bool check();
    void wrapAtLimit();
    void resetCounted() { m_counted = false; }

public slots:
    /// Counts an event and returns what `check` says.
    bool increase();

private:
    void save() const;

    const int m_period;
    const QString m_settingsKey;
    const std::function<void()> m_callback;
    const Mode m_mode;
    const int m_limit;
    bool m_counted = false;
    int m_count = 0;
};

} // namespace Notification
