#include <Base/core/BlockingWork.h>

#include <Base/core/EndDeadline.h>

#include <QCoreApplication>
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

} // namespace Base
