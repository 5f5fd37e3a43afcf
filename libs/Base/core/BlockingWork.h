#pragma once

#include <QFuture>
#include <QPromise>

#include <functional>
#include <memory>
#include <type_traits>

namespace Base {

/// Runs work that may wait for a disk or a peer off the window's thread, on threads of its own. Qt's global pool
/// would do the same, but the application object waits for it without a bound as it goes, so that a disk that has
/// stopped answering keeps the program from ending for good. The end waits for these threads only for what remains
/// of `EndDeadline`, and drops the work still queued then: so only work that may be given up runs here, whose owner
/// does it again at a later start, and which touches nothing that the exit destroys. Any thread may call it.
class BlockingWork
{
public:
    static void start(std::function<void()> work);

    /// Runs `work` as `start` does, and gives its result. Asked on the window's thread, or on a thread that runs its
    /// event loop, the future finishes there, on a later turn of that loop: Qt 6.4 may run a continuation twice that is
    /// attached (`then`) while another thread finishes its future, and the second run crashes, so the future is
    /// finished where its continuations are attached. Elsewhere the work's own thread finishes it. Work that the end
    /// drops leaves its future cancelled without a result, at a time when no event loop runs any more to tell a
    /// watcher of it.
    template <typename Work>
    static QFuture<std::invoke_result_t<Work&>> run(Work work)
    {
        using Result = std::invoke_result_t<Work&>;
        // Shared, as the work is copied into a function that a pool may copy.
        const auto promise = std::make_shared<QPromise<Result>>();
        promise->start();
        QFuture<Result> future = promise->future();
        start([promise, work = std::move(work), finish = finisherOfThisThread()]() mutable {
            finish([promise, result = work()]() mutable {
                promise->addResult(std::move(result));
                promise->finish();
            });
        });
        return future;
    }

private:
    /// What finishes a future for the calling thread: a call queued into its event loop, or where it runs none, the
    /// call at once.
    static std::function<void(std::function<void()>)> finisherOfThisThread();
};

} // namespace Base
