// Preloaded into a program under test, writes down each disk sync (`fsync`, `fdatasync`) that its main thread makes:
// the window's thread, which must wait for no disk. The record goes to the file that SUPPORT_WINDOW_SYNCS names, a
// paragraph for each sync: the synced file, then the stack that synced it. While the file that SUPPORT_HOLD_SYNCS names
// exists, the syncs of its other threads wait, as on a disk that has stopped answering; with SUPPORT_HOLD_SYNCS_UNDER
// naming a folder, only the syncs of that folder and of the files under it wait then, on every thread, the main one
// included, as on a share that has stopped answering. The program's own children run without it.

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr char recordVariable[] = "SUPPORT_WINDOW_SYNCS";
constexpr char holdVariable[] = "SUPPORT_HOLD_SYNCS";
constexpr char heldFolderVariable[] = "SUPPORT_HOLD_SYNCS_UNDER";

/// Never destroyed: a held sync looks at it until the process has gone.
const std::string& valueOf(const char* variable)
{
    const char* value = std::getenv(variable);
    return *new std::string(value ? value : "");
}

/// Read once, before `main`: the variables go with the preload, so that the program's children do not record.
const std::string& recordPath()
{
    static const std::string& path = valueOf(recordVariable);
    return path;
}

/// Read once, before `main`, as the record's path.
const std::string& holdPath()
{
    static const std::string& path = valueOf(holdVariable);
    return path;
}

/// Read once, before `main`, as the record's path.
const std::string& heldFolder()
{
    static const std::string& folder = valueOf(heldFolderVariable);
    return folder;
}

__attribute__((constructor)) void leaveNoTraceInChildren()
{
    recordPath();
    holdPath();
    heldFolder();
    ::unsetenv(recordVariable);
    ::unsetenv(holdVariable);
    ::unsetenv(heldFolderVariable);
    ::unsetenv("LD_PRELOAD");
}

void writeAll(int descriptor, const std::string& text)
{
    for (std::size_t written = 0; written < text.size();) {
        const ssize_t count = ::write(descriptor, text.data() + written, text.size() - written);
        if (count <= 0)
            return;
        written += std::size_t(count);
    }
}

std::string syncedFile(int descriptor)
{
    std::array<char, 4096> target{};
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    const ssize_t length = ::readlink(link.c_str(), target.data(), target.size() - 1);
    return length > 0 ? std::string(target.data(), std::size_t(length)) : "descriptor " + std::to_string(descriptor);
}

bool onMainThread()
{
    return ::syscall(SYS_gettid) == ::getpid();
}

void noteSync(int descriptor)
{
    if (recordPath().empty() || !onMainThread())
        return;
    const int record = ::open(recordPath().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (record < 0)
        return;
    writeAll(record, "sync of " + syncedFile(descriptor) + "\n");
    std::array<void*, 64> frames{};
    ::backtrace_symbols_fd(frames.data(), ::backtrace(frames.data(), int(frames.size())), record);
    writeAll(record, "\n");
    ::close(record);
}

bool holds(int descriptor)
{
    if (holdPath().empty() || ::access(holdPath().c_str(), F_OK) != 0)
        return false;
    if (heldFolder().empty())
        return !onMainThread();
    const std::string file = syncedFile(descriptor);
    return file == heldFolder() || file.starts_with(heldFolder() + "/");
}

/// Returns once the sync is not held, which a disk that stopped answering never does.
void holdSync(int descriptor)
{
    constexpr useconds_t lookInterval = 10'000;
    while (holds(descriptor))
        ::usleep(lookInterval);
}

template <typename Function>
Function* next(const char* name)
{
    return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int fsync(int descriptor)
{
    static auto* const real = next<int(int)>("fsync");
    noteSync(descriptor);
    holdSync(descriptor);
    return real(descriptor);
}

extern "C" int fdatasync(int descriptor)
{
    static auto* const real = next<int(int)>("fdatasync");
    noteSync(descriptor);
    holdSync(descriptor);
    return real(descriptor);
}
