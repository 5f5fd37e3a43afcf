#include <Base/core/EndDeadline.h>
#include <Base/core/LostDisplay.h>
#include <Base/core/SettingsWriter.h>
#include <Base/log/Log.h>
#include <Platform/EndGuard.h>

#include <QGuiApplication>
#include <QPointer>
#include <QThread>

#include <vector>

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

} // namespace

void onEnd(QObject* owner, std::function<void()> work)
{
    std::erase_if(works(), [](const EndWork& entry) { return entry.owner.isNull(); });
    works().push_back({owner, std::move(work)});
}

void endIfLost()
{
    static bool ending = false;
    if (ending || !qGuiApp || QThread::currentThread() != qGuiApp->thread() || !displayLost())
        return;
    ending = true;
    Log::error("start", "The connection to the display has broken: the program ends");
    Platform::EndGuard::begin(EXIT_FAILURE);
    EndDeadline::begin();
    for (auto entry = works().rbegin(); entry != works().rend(); ++entry)
        if (entry->owner)
            entry->work();
    if (!SettingsWriter::finishAtEnd())
        Log::warning("Settings", "The disk did not store the last settings in time: the next start stores them");
    Log::shutdown();
    _exit(EXIT_FAILURE);
}

} // namespace Base::LostDisplay
