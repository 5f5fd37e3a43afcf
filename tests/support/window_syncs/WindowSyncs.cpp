// Preloaded into a program under test, writes down each disk sync (`fsync`, `fdatasync`) that its main thread makes:
// the window's thread, which must wait for no disk. The record goes to the file that SUPPORT_WINDOW_SYNCS names, a
// paragraph for each sync: the synced file, then the stack that synced it. While the file that SUPPORT_HOLD_SYNCS names
// exists, the syncs of its other threads wait, as on a disk that has stopped answering; with SUPPORT_HOLD_SYNCS_UNDER
// naming a folder, only the syncs of that folder and of the files under it wait then, on every thread, the main one
// included, as on a share that has stopped answering. While the file that SUPPORT_HOLD_DISK names exists, every call
// on a path in one of the folders that SUPPORT_HELD_FOLDERS lists (separated by colons), the folder itself included
// (an open, a look at its status, an access check, a folder opened, made, renamed or removed), and every read, write,
// sync and look at a file or folder opened there waits, on every thread, as on a share that has stopped answering; a
// folder given with a * stands for every folder that the pattern matches, as the shell matches it, and holds what lies
// in those folders. While SUPPORT_WINDOW_STALLS names a file, it holds the longest time in milliseconds that the
// window's thread has been kept from its event loop since the loop first ran, as a timer of that loop tells, or since
// the test last removed the file, which a step's own stall then makes anew. The program's own children run without it.

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <support/preload/FileCalls.h>
#include <support/preload/WriteAll.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using support::preload::writeAll;

constexpr char recordVariable[] = "SUPPORT_WINDOW_SYNCS";
constexpr char holdVariable[] = "SUPPORT_HOLD_SYNCS";
constexpr char heldFolderVariable[] = "SUPPORT_HOLD_SYNCS_UNDER";
constexpr char holdDiskVariable[] = "SUPPORT_HOLD_DISK";
constexpr char heldFoldersVariable[] = "SUPPORT_HELD_FOLDERS";
constexpr char stallsVariable[] = "SUPPORT_WINDOW_STALLS";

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

/// Read once, before `main`, as the record's path.
const std::string& holdDiskPath()
{
    static const std::string& path = valueOf(holdDiskVariable);
    return path;
}

/// Each with a slash at its end, so that a folder's namesake with a longer name is not taken for it.
const std::vector<std::string>& heldFolders()
{
    static const std::vector<std::string>& folders = [] {
        auto* list = new std::vector<std::string>;
        std::string_view rest = valueOf(heldFoldersVariable);
        while (!rest.empty()) {
            const std::size_t colon = std::min(rest.find(':'), rest.size());
            if (colon > 0)
                list->push_back(std::string(rest.substr(0, colon)) + '/');
            rest.remove_prefix(std::min(colon + 1, rest.size()));
        }
        return std::cref(*list);
    }();
    return folders;
}

using Clock = std::chrono::steady_clock;
constexpr auto tickInterval = std::chrono::milliseconds(10);
/// When the timer of the window's thread last fired, in the clock's ticks; none before its event loop has run.
std::atomic<Clock::rep> lastTick = 0;

/// A source function of the C library of events under Qt's event loop on the window's thread.
int tick(void*)
{
    lastTick = Clock::now().time_since_epoch().count();
    return 1;
}

void writeLongestStall(const std::string& file, std::chrono::milliseconds stall)
{
    const int record = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (record < 0)
        return;
    const std::string text = std::to_string(stall.count()) + "\n";
    (void)!::write(record, text.data(), text.size());
    ::close(record);
}

/// Runs for as long as the process does, and writes down each longer time since the last tick than before, counting
/// anew once the file has gone. A stall that goes on as the file goes counts for the time before and the time after.
void watchStalls(const std::string& file)
{
    std::chrono::milliseconds longest{0};
    writeLongestStall(file, longest);
    for (;;) {
        std::this_thread::sleep_for(tickInterval);
        const Clock::rep last = lastTick;
        if (last == 0)
            continue;
        if (::access(file.c_str(), F_OK) != 0)
            longest = std::chrono::milliseconds(0);
        const auto stall = std::chrono::duration_cast<std::chrono::milliseconds>(
                               Clock::now() - Clock::time_point(Clock::duration(last))) -
                           tickInterval;
        if (stall > longest)
            writeLongestStall(file, longest = stall);
    }
}

/// The main thread's event loop is the C library of events' default one, which the program has loaded by now.
void watchTheWindowsThread(const std::string& file)
{
    using AddTimeout = unsigned(unsigned milliseconds, int (*)(void*), void* data);
    auto* addTimeout = reinterpret_cast<AddTimeout*>(::dlsym(RTLD_DEFAULT, "g_timeout_add"));
    if (!addTimeout)
        return writeLongestStall(file, std::chrono::milliseconds::max());
    addTimeout(unsigned(tickInterval.count()), &tick, nullptr);
    std::thread watcher(watchStalls, file);
    // Named before the program's `main`, so that a probe of the environment knows it for the test's own.
    ::pthread_setname_np(watcher.native_handle(), "probe stalls");
    watcher.detach();
}

__attribute__((constructor)) void leaveNoTraceInChildren()
{
    recordPath();
    holdPath();
    heldFolder();
    ::unsetenv(recordVariable);
    ::unsetenv(holdVariable);
    ::unsetenv(heldFolderVariable);
    holdDiskPath();
    heldFolders();
    if (const char* stalls = std::getenv(stallsVariable); stalls && *stalls)
        watchTheWindowsThread(stalls);
    for (const char* variable : {holdDiskVariable, heldFoldersVariable, stallsVariable})
        ::unsetenv(variable);
    ::unsetenv("LD_PRELOAD");
}

std::string syncedFile(int descriptor)
{
    std::array<char, 4096> target{};
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    const ssize_t length = ::readlink(link.c_str(), target.data(), target.size() - 1);
    return length > 0 ? std::string(target.data(), std::size_t(length)) : "descriptor " + std::to_string(descriptor);
}

/// Asks the C library itself, past any probe preloaded in front of this one: the flag files are the test's, not
/// the program's.
bool exists(const std::string& file)
{
    static auto* const access = support::preload::detail::next<int(const char*, int)>("access");
    return access(file.c_str(), F_OK) == 0;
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
    if (holdPath().empty() || !exists(holdPath()))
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

/// Whether `path`, which is absolute, lies in one of the held folders, or is one of them.
bool isHeldPath(const std::string& path)
{
    const std::string parent = path.substr(0, path.rfind('/'));
    return std::ranges::any_of(heldFolders(), [&](const std::string& folder) {
        if (folder.find('*') == std::string::npos)
            return (path + '/').starts_with(folder);
        // Below a folder that the pattern matches: its parent is that folder or lies in it.
        const std::string pattern = folder.substr(0, folder.size() - 1);
        return ::fnmatch(pattern.c_str(), parent.c_str(), FNM_PATHNAME | FNM_LEADING_DIR) == 0;
    });
}

/// Whether `descriptor` is a file or a folder in one of the held folders. Sockets, pipes and event descriptors, which
/// most of a program's reads and writes go to, are told from a file without a look at their names.
bool isHeldFile(int descriptor)
{
    struct stat status;
    if (::fstat(descriptor, &status) != 0 || !(S_ISREG(status.st_mode) || S_ISDIR(status.st_mode)))
        return false;
    return isHeldPath(syncedFile(descriptor));
}

/// `path` from the folder `at`, as the kernel finds it, without its dots resolved.
std::string absolutePath(int at, const char* path)
{
    if (path[0] == '/')
        return path;
    std::array<char, 4096> base{};
    if (at == AT_FDCWD) {
        if (!::getcwd(base.data(), base.size()))
            return path;
        return std::string(base.data()) + '/' + path;
    }
    return syncedFile(at) + '/' + path;
}

bool diskHeld()
{
    return !holdDiskPath().empty() && !heldFolders().empty() && exists(holdDiskPath());
}

/// Returns once the disk is not held.
void waitWhileTheDiskIsHeld()
{
    constexpr useconds_t lookInterval = 10'000;
    while (diskHeld())
        ::usleep(lookInterval);
}

} // namespace

namespace support::preload {
namespace {

void beforeFileCall(FileCall call, const char*, int folder, const char* path, int descriptor)
{
    if (call == FileCall::Sync) {
        noteSync(descriptor);
        holdSync(descriptor);
    }
    if (!diskHeld())
        return;
    if (onPath(call) ? path && isHeldPath(absolutePath(folder, path)) : isHeldFile(descriptor))
        waitWhileTheDiskIsHeld();
}

} // namespace
} // namespace support::preload
