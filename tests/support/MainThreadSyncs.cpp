/*
 * Puts its own fsync and fdatasync in front of the C library's: each call is noted, then passes
 * waitWhileSyncsAreHeld, and only then reaches the real function. The notes go into one
 * process-wide record under a mutex, which grows only while a MainThreadSyncs object has opened
 * it. Its take() hands over the paths and leaves the record empty.
 */
#include "MainThreadSyncs.h"

#include "HeldSyncs.h"

#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <system_error>

namespace support {
namespace {

struct Record
{
    std::mutex mutex;
    bool open = false;
    std::vector<std::string> paths;
};

Record& record()
{
    // Never destroyed: a sync may come while static objects are destroyed.
    static auto* const value = new Record;
    return *value;
}

void noteSync(int descriptor)
{
    // On Linux the main thread's id equals the process id, so a sync from another thread leaves
    // here before it touches the lock.
    if (syscall(SYS_gettid) != getpid())
        return;
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(descriptor), error);
    const std::lock_guard lock(record().mutex);
    // If the link could not be read, the entry names the number instead, such as "descriptor 7".
    if (record().open)
        record().paths.push_back(error ? "descriptor " + std::to_string(descriptor) : path.string());
}

template <typename Function>
Function* next(const char* name)
{
    // RTLD_NEXT looks past this object; an ordinary lookup could find the function defined below
    // and recurse without end.
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

} // namespace

MainThreadSyncs::MainThreadSyncs()
{
    const std::lock_guard lock(record().mutex);
    record().open = true;
    record().paths.clear();
}

MainThreadSyncs::~MainThreadSyncs()
{
    const std::lock_guard lock(record().mutex);
    record().open = false;
}

std::vector<std::string> MainThreadSyncs::take()
{
    const std::lock_guard lock(record().mutex);
    return std::exchange(record().paths, {});
}

bool detail::syncsPassThisWay()
{
    return true;
}

} // namespace support

extern "C" int fsync(int descriptor)
{
    static auto* const real = support::next<int(int)>("fsync");
    support::noteSync(descriptor);
    support::detail::waitWhileSyncsAreHeld(descriptor);
    return real(descriptor);
}

extern "C" int fdatasync(int descriptor)
{
    static auto* const real = support::next<int(int)>("fdatasync");
    support::noteSync(descriptor);
    support::detail::waitWhileSyncsAreHeld(descriptor);
    return real(descriptor);
}
