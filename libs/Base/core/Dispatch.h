#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <utility>

namespace Base {

/// Makes callbacks for the SDK, which calls them on its worker threads, out of code that must run in
/// the thread of a QObject and never after that object is gone:
///
///     core->load(Dispatch::executableInContextThread(this, Dispatch::bind(&Main::onLoaded, this)));
class Dispatch
{
public:
    /// A callable that calls `member`, which may be a signal, on `object`. It does not guard `object`.
    template <typename Member, typename Object>
    static auto bind(Member member, Object* object)
    {
        return [member, object](auto&&... arguments) -> void {
            std::invoke(member, object, std::forward<decltype(arguments)>(arguments)...);
        };
    }

    /// A callable for any thread that copies its arguments and queues a call of `callable` into the thread
    /// that `context` lives in now. The call is queued even from that thread, and dropped if `context` has
    /// been destroyed. Arguments are kept by value, so they must not be views. The calls queued for a thread
    /// come in the order queued, a few milliseconds' worth in each turn of its event loop, so that a burst of
    /// thousands leaves its timers and its window going meanwhile.
    template <typename Callable>
    static auto executableInContextThread(QObject* context, Callable callable)
    {
        return [mailbox = Mailbox(context), callable = std::move(callable)](auto&&... arguments) -> void {
            if (mailbox.isClosed())
                return;
            mailbox.post([callable = callable, ... copies = std::forward<decltype(arguments)>(arguments)]() mutable {
                std::invoke(callable, std::move(copies)...);
            });
        };
    }

private:
    /// The calls queued for one thread.
    class Inbox;

    /// Posts to the inbox of the context's thread, which outlives the context, because the context itself may be
    /// in the middle of its destruction while a worker posts.
    class Mailbox
    {
    public:
        explicit Mailbox(QObject* context);

        /// Only saves work: the test that counts is made at delivery.
        bool isClosed() const { return m_context.isNull(); }
        void post(std::function<void()> call) const;

    private:
        QPointer<QObject> m_context;
        std::shared_ptr<Inbox> m_inbox;
    };
};

} // namespace Base
