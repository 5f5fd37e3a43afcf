// Preloaded into a program under test, writes down each variable that the program adds to its environment, or each
// time that it clears it, while more than one of its threads runs. The C library moves the environment's table to add
// a variable and frees the old one, while a host name lookup, a bus connection or a time zone on any other thread may
// be reading it without a lock; changing the value of a variable that exists, or removing one, moves no table. The
// record goes to the file that SUPPORT_ENVIRONMENT_CHANGES names, a paragraph for each change: the variable and the
// number of threads, then the stack that made the change. Threads of the test's own probes, whose names begin with
// "probe", read no environment and are not counted. The program's own children run without it.

#include <dirent.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <support/preload/WriteAll.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using support::preload::writeAll;

constexpr char recordVariable[] = "SUPPORT_ENVIRONMENT_CHANGES";
constexpr std::string_view probePrefix = "probe";

/// Never destroyed: a change may come while the process ends.
const std::string& recordPath()
{
    static const std::string& path = *new std::string([] {
        const char* value = std::getenv(recordVariable);
        return value ? value : "";
    }());
    return path;
}

__attribute__((constructor)) void leaveNoTraceInChildren()
{
    recordPath();
    ::unsetenv(recordVariable);
    ::unsetenv("LD_PRELOAD");
}

/// The thread's name, as the kernel keeps it.
std::string threadName(const char* thread)
{
    const std::string file = std::string("/proc/self/task/") + thread + "/comm";
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return {};
    std::array<char, 64> name{};
    const ssize_t count = ::read(descriptor, name.data(), name.size() - 1);
    ::close(descriptor);
    return count > 0 ? std::string(name.data(), size_t(count)) : std::string();
}

/// The threads that run now, apart from the probes'.
int runningThreads()
{
    DIR* const tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return 0;
    int count = 0;
    while (const dirent* task = ::readdir(tasks)) {
        if (task->d_name[0] != '.' && !threadName(task->d_name).starts_with(probePrefix))
            ++count;
    }
    ::closedir(tasks);
    return count;
}

/// Writes the change down if another thread runs meanwhile.
void note(std::string_view change, std::string_view variable)
{
    if (recordPath().empty())
        return;
    const int threads = runningThreads();
    if (threads <= 1)
        return;
    const int record = ::open(recordPath().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (record < 0)
        return;
    writeAll(record, std::string(change) + " " + std::string(variable) + " while " + std::to_string(threads) +
                         " threads ran\n");
    std::array<void*, 32> frames{};
    ::backtrace_symbols_fd(frames.data(), ::backtrace(frames.data(), int(frames.size())), record);
    writeAll(record, "\n");
    ::close(record);
}

template <typename Function>
Function* next(const char* name)
{
    return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int setenv(const char* name, const char* value, int overwrite)
{
    static auto* const real = next<int(const char*, const char*, int)>("setenv");
    if (std::getenv(name) == nullptr)
        note("added", name);
    return real(name, value, overwrite);
}

extern "C" int putenv(char* assignment)
{
    static auto* const real = next<int(char*)>("putenv");
    const std::string_view text = assignment;
    const std::string name(text.substr(0, text.find('=')));
    if (text.find('=') != std::string_view::npos && std::getenv(name.c_str()) == nullptr)
        note("added", name);
    return real(assignment);
}

extern "C" int clearenv()
{
    static auto* const real = next<int()>("clearenv");
    note("cleared", "every variable");
    return real();
}
