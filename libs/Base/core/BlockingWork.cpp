#include <Base/core/BlockingWork.h>

#include <Base/core/Dispatch.h>
#include <Base/core/EndDeadline.h>

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

namespace Base {
namespace {

/// A thread that waits for a disk takes no processor, and work beyond the threads waits its turn: as many threads as
/// processors would let a few reads of a stuck share hold back every other piece of work.
constexpr int threadCount = 32;

/// Never destroyed: a thread that waits for the disk cannot be joined, and destroying the pool would wait for it.
QThreadPool& threads()
{
    static QThreadPool* const pool = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(threadCount);
        // The post routines run as the application object goes, before it waits for Qt's global pool.
        if (QCoreApplication::instance())
            qAddPostRoutine([] {
                // Work that would start after the wait could meet the exit's cleanup; what runs already touches none
                // of it.
                if (!threads().waitForDone(int(EndDeadline::remaining(EndDeadline::length).count())))
                    threads().clear();
            });
        return made;
    }();
    return *pool;
}

} // namespace

void BlockingWork::start(std::function<void()> work)
{
    threads().start(std::move(work));
}

std::function<void(std::function<void()>)> BlockingWork::finisherOfThisThread()
{
    QThread* const asking = QThread::currentThread();
    // The window's thread runs its loop, or its events in turns of its own, for as long as the application object
    // lives; a pool's thread has a dispatcher but turns no loop.
    const bool turnsItsLoop =
        asking->eventDispatcher() && ((qApp && asking == qApp->thread()) || asking->loopLevel() > 0);
    if (!turnsItsLoop)
        return [](const std::function<void()>& finish) { finish(); };
    // Lives in the asking thread, for as long as it does: a call queued for a thread that has gone is dropped.
    thread_local QObject anchor;
    return Dispatch::executableInContextThread(&anchor, [](const std::function<void()>& finish) { finish(); });
}

} // namespace Base
