#include <Base/core/Dispatch.h>

#include <QElapsedTimer>
#include <QThread>

#include <chrono>
#include <deque>
#include <map>
#include <mutex>

namespace Base {
namespace {

using namespace std::chrono_literals;

/// What the calls queued for a thread may take of one turn of its event loop, after which its timers fire and the
/// window draws before the rest: the end reports of 100,000 runs that Pause All stops come in a few bursts.
constexpr auto turnBudget = 10ms;

} // namespace

/// Takes the calls for the thread that it lives in, in the order in which they come, a turn's worth at a time.
class Dispatch::Inbox : public QObject
{
public:
    /// One for each thread.
    static std::shared_ptr<Inbox> of(QThread* thread)
    {
        static std::mutex mutex;
        static std::map<QThread*, std::shared_ptr<Inbox>> inboxes;

        const std::lock_guard lock(mutex);
        auto& inbox = inboxes[thread];
        // A new thread can have the address of one that has been deleted.
        if (!inbox || inbox->thread() != thread) {
            inbox = std::make_shared<Inbox>();
            inbox->moveToThread(thread);
        }
        return inbox;
    }

    /// A call returns whether it has run: one whose context has gone is dropped, and takes nothing of the turn.
    using Call = std::function<bool()>;

    void post(Call call)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_calls.push_back(std::move(call));
            if (std::exchange(m_woken, true))
                return;
        }
        wake();
    }

private:
    void wake() { QMetaObject::invokeMethod(this, &Inbox::deliver, Qt::QueuedConnection); }

    void deliver()
    {
        QElapsedTimer spent;
        spent.start();
        {
            const std::lock_guard lock(m_mutex);
            m_woken = false;
        }
        while (Call call = next())
            if (call() && std::chrono::nanoseconds(spent.nsecsElapsed()) >= turnBudget)
                return;
    }

    /// Null when there is none. While others wait, the thread is woken again for them: on the next turn, or in an
    /// event loop that this call runs.
    Call next()
    {
        bool woken = false;
        Call call;
        {
            const std::lock_guard lock(m_mutex);
            if (m_calls.empty())
                return nullptr;
            call = std::move(m_calls.front());
            m_calls.pop_front();
            woken = m_calls.empty() || std::exchange(m_woken, true);
        }
        if (!woken)
            wake();
        return call;
    }

    std::mutex m_mutex;
    std::deque<Call> m_calls;
    /// Whether a delivery is queued that has not begun.
    bool m_woken = false;
};

Dispatch::Mailbox::Mailbox(QObject* context)
    : m_context(context), m_inbox(context ? Inbox::of(context->thread()) : nullptr)
{}

void Dispatch::Mailbox::post(std::function<void()> call) const
{
    m_inbox->post([context = m_context, call = std::move(call)] {
        if (!context)
            return false;
        call();
        return true;
    });
}

} // namespace Base
