#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace Notification {

/// Counts one kind of event and runs a callback on every `period`-th. GUI thread only.
///
/// A stored count is kept in memory and written to the settings a while after it changed, and when the counter goes,
/// on a thread of its own: events may come by the thousand in one turn of the event loop, as when every stack of a
/// large library updates at once, and each write of the settings rewrites their whole file.
class EventCounter : public QObject
{
    Q_OBJECT

public:
    enum Mode
    {
        CountOnce = 0, ///< After one `increase` the others are ignored until `resetCounted`.
        CountEveryCall = 1
    };

    static constexpr std::chrono::milliseconds defaultSaveDelay{5'000};

    /// `period` is positive. With a `settingsKey` the count survives restarts. It returns to 0 after the callback
    /// that reaches `limit`; a limit of 0 means after every callback. `callback` may be empty. A changed count is
    /// stored `saveDelay` after its first change.
    EventCounter(int period, const QString& settingsKey, std::function<void()> callback, Mode mode, int limit,
                 std::chrono::milliseconds saveDelay = defaultSaveDelay);
    /// A counter with the same rules that starts at 0.
    EventCounter(const EventCounter& other);
    EventCounter& operator=(const EventCounter&) = delete;
    /// Hands a count that has changed since it was last stored to the settings writer; a counter made later reads it at
    /// once.
    ~EventCounter() override;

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
    /// Marks the count to be stored.
    void changed();
    /// Hands the count to the writing thread.
    void save();

    const int m_period;
    const QString m_settingsKey;
    const std::function<void()> m_callback;
    const Mode m_mode;
    const int m_limit;
    bool m_counted = false;
    int m_count = 0;
    QTimer m_saveTimer;
};

} // namespace Notification
