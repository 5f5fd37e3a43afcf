#include <Base/core/LostDisplay.h>
#include <Base/core/ProgramEnd.h>
#include <Base/core/SettingsWriter.h>
#include <Base/log/Log.h>

#include <QGuiApplication>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace Base::LostDisplay {
namespace {

struct EndWork
{
    QPointer<QObject> owner;
    std::function<void()> work;
};

std::vector<EndWork>& works()
{
    static std::vector<EndWork> list;
    return list;
}

bool displayLost()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 && x11->connection() && xcb_connection_has_error(x11->connection()) != 0;
}

/// Which thread does the end, once one has taken it.
enum class Ender
{
    Nobody,
    MainThread,
    ThreadThatMetTheLoss,
};
std::atomic<Ender> ender{Ender::Nobody};

/// How long another thread that met the broken connection leaves the end to the main thread, before it takes the end
/// itself while the main thread waits: the main thread takes it at its next event, unless it waits for that very
/// thread, as Qt Quick's window waits for its render thread to take each frame.
constexpr std::chrono::milliseconds mainThreadsTurn{200};
constexpr std::chrono::milliseconds lookAgainAfter{10};

/// Whether the main thread waits for a lock or a condition, and so runs none of the program's code now.
bool mainThreadWaits()
{
    std::ifstream call("/proc/self/task/" + std::to_string(getpid()) + "/syscall");
    long number = -1;
    return call >> number && number == SYS_futex;
}

[[noreturn]] void waitForTheEnd()
{
    for (;;)
        pause();
}

/// What keeps the user's data, and then at once out, on the thread that took the end.
[[noreturn]] void end()
{
    Log::error("start", "The connection to the display has broken: the program ends");
    ProgramEnd::begin(EXIT_FAILURE);
    for (auto entry = works().rbegin(); entry != works().rend(); ++entry)
        if (entry->owner)
            entry->work();
    if (!SettingsWriter::finishAtEnd())
        Log::warning("Settings", "The disk did not store the last settings in time: the next start stores them");
    Log::shutdown();
    _exit(EXIT_FAILURE);
}

/// The end on the main thread. Returns only to an end that has begun there already; once another thread has taken it,
/// the main thread touches nothing more, and Qt's own exit never comes.
void endOnTheMainThread()
{
    Ender nobody = Ender::Nobody;
    if (ender.compare_exchange_strong(nobody, Ender::MainThread))
        end();
    if (nobody == Ender::ThreadThatMetTheLoss)
        waitForTheEnd();
}

/// Another thread met the broken connection first, as OpenGL's render thread does in the X library, which ends the
/// process from that thread as soon as it may go on; nor could it go on drawing on a display that is gone.
[[noreturn]] void endFromAnotherThread()
{
    ProgramEnd::begin(EXIT_FAILURE);
    QMetaObject::invokeMethod(qGuiApp, &endOnTheMainThread, Qt::QueuedConnection);
    const auto mainThreadsTurnEnds = std::chrono::steady_clock::now() + mainThreadsTurn;
    while (ender.load() == Ender::Nobody) {
        Ender nobody = Ender::Nobody;
        if (std::chrono::steady_clock::now() >= mainThreadsTurnEnds && mainThreadWaits() &&
            ender.compare_exchange_strong(nobody, Ender::ThreadThatMetTheLoss))
            end();
        std::this_thread::sleep_for(lookAgainAfter);
    }
    waitForTheEnd();
}

} // namespace

void onEnd(QObject* owner, std::function<void()> work)
{
    std::erase_if(works(), [](const EndWork& entry) { return entry.owner.isNull(); });
    works().push_back({owner, std::move(work)});
}

void endIfLost()
{
    if (!qGuiApp || !displayLost())
        return;
    if (QThread::currentThread() == qGuiApp->thread())
        return endOnTheMainThread();
    endFromAnotherThread();
}

} // namespace Base::LostDisplay
