// Preloaded into a program under test, writes down each file-system call that its main thread, the window's, makes
// once it has shown a window: from then on a disk that stops answering, as a share does, would freeze the window. The
// record goes to the file that SUPPORT_WINDOW_DISK_CALLS names, a paragraph for each call: the call and its path,
// then the stack that made it. What a disk that stops answering cannot hold is left out: the program's own files and
// those of the system (its libraries, Qt's plugins as they load, the fonts, the caches of fonts and of the OpenGL
// driver's shaders, X's resources and the cursors' themes), what Qt's own file dialog and web engine do outside the
// user's settings folder (see `madeByQtItself`), and the kernel's own folders, memory that looks like a file, and the
// runtime and temporary folders, which the machine keeps to itself. The program's own children run without it.

#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <xcb/xproto.h>

#include <support/preload/FileCalls.h>
#include <support/preload/WriteAll.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

using support::preload::writeAll;

constexpr char recordVariable[] = "SUPPORT_WINDOW_DISK_CALLS";

/// Never destroyed: a call may come while the process ends.
const std::string& recordPath()
{
    static const std::string& path = *new std::string([] {
        const char* value = std::getenv(recordVariable);
        return value ? value : "";
    }());
    return path;
}

/// The folder of the program itself, with a slash at its end.
const std::string& programFolder()
{
    static const std::string& folder = *new std::string([] {
        std::array<char, 4096> path{};
        const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
        const std::string program = length > 0 ? std::string(path.data(), std::size_t(length)) : "";
        return program.substr(0, program.rfind('/') + 1);
    }());
    return folder;
}

/// The fonts' caches of the user, which the font library reads as a font is first needed.
const std::string& fontCache()
{
    static const std::string& folder = *new std::string([] {
        const char* home = std::getenv("HOME");
        return home ? std::string(home) + "/.cache/fontconfig/" : std::string("/nowhere/");
    }());
    return folder;
}

/// The user's settings folder, where Qt's own file dialog would keep its state, shared with every other program of
/// Qt: a share that holds it would hold the dialog as it opens and closes.
const std::string& configHome()
{
    static const std::string& folder = *new std::string([] {
        if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
            return std::string(config) + '/';
        const char* home = std::getenv("HOME");
        return home ? std::string(home) + "/.config/" : std::string("/nowhere/");
    }());
    return folder;
}

/// Whether `path` is in a cache that the system's libraries keep for the user: the fonts', or the OpenGL driver's
/// compiled shaders, read as a shader is first drawn with, below the home that the user database names.
bool isInSystemCache(const std::string& path)
{
    return path.starts_with(fontCache()) || path.find("/.cache/mesa_shader_cache/") != std::string::npos;
}

std::atomic<bool> windowShown = false;

__attribute__((constructor)) void leaveNoTraceInChildren()
{
    recordPath();
    programFolder();
    fontCache();
    configHome();
    ::unsetenv(recordVariable);
    ::unsetenv("LD_PRELOAD");
}

bool onMainThread()
{
    return ::syscall(SYS_gettid) == ::getpid();
}

std::string pathOf(int descriptor)
{
    std::array<char, 4096> target{};
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    const ssize_t length = ::readlink(link.c_str(), target.data(), target.size() - 1);
    return length > 0 ? std::string(target.data(), std::size_t(length)) : std::string();
}

/// `path` from the folder `at`, as the kernel finds it.
std::string absolutePath(int at, const char* path)
{
    if (path[0] == '/')
        return path;
    if (at != AT_FDCWD)
        return pathOf(at) + '/' + path;
    std::array<char, 4096> base{};
    return ::getcwd(base.data(), base.size()) ? std::string(base.data()) + '/' + path : std::string(path);
}

/// Whether `path` lies in one of `folders`, which colons separate.
bool isInOneOf(const std::string& path, std::string_view folders)
{
    while (!folders.empty()) {
        const std::size_t colon = std::min(folders.find(':'), folders.size());
        const std::string folder(folders.substr(0, colon));
        if (!folder.empty() && path.starts_with(folder + '/'))
            return true;
        folders.remove_prefix(std::min(colon + 1, folders.size()));
    }
    return false;
}

/// Whether a disk that stops answering may hold `path`.
bool onAUsersDisk(const std::string& path)
{
    static constexpr std::string_view systemFolders[] = {"/usr/", "/lib", "/etc/", "/proc/", "/sys/", "/dev/", "/run/"};
    // Memory that looks like a file, and the compose table that Qt's input plugin reads as it loads.
    if (path.empty() || path.starts_with("/memfd:") || (path + '/').starts_with(programFolder()) ||
        isInSystemCache(path) || path.ends_with("/.XCompose") || path.ends_with("/XCompose"))
        return false;
    // X's own resources and the cursors' themes, which X's libraries read as the first cursor is needed.
    static constexpr std::string_view desktopLooks[] = {"/.Xdefaults", "/.icons", "/.local/share/icons"};
    if (const char* home = std::getenv("HOME"); home && std::ranges::any_of(desktopLooks, [&](std::string_view look) {
                                                    return path.starts_with(std::string(home) + std::string(look));
                                                }))
        return false;
    // The desktop's programs, looked for along the path, as the program starts one to open a file or a link.
    if (const char* folders = std::getenv("PATH"); folders && isInOneOf(path, folders))
        return false;
    // The runtime folder is kept in memory, and the temporary one in memory or on a disk of the machine's own.
    for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"})
        if (const char* folder = std::getenv(variable); folder && *folder && path.starts_with(folder))
            return false;
    return std::ranges::none_of(systemFolders, [&](std::string_view folder) { return path.starts_with(folder); });
}

/// Whether `descriptor` is a file or a folder: sockets, pipes and event descriptors are no disk's.
bool isOnDisk(int descriptor)
{
    struct stat status;
    return ::fstat(descriptor, &status) == 0 && (S_ISREG(status.st_mode) || S_ISDIR(status.st_mode));
}

/// The part of Qt that a function of its libraries belongs to, as far as the record tells them apart.
enum Maker : unsigned char
{
    NoMaker = 0,
    /// Qt's own file dialog, which browses the folders that the user walks through on the window's thread.
    FileDialog = 1,
    /// Qt's web engine, as it makes its profile.
    WebEngine = 2,
};

/// The makers of the function at `address`, by the name that its library gives it.
unsigned char makersOf(void* address)
{
    static constexpr std::string_view dialog[] = {"QFileDialog",  "QFileSystemModel", "QFileInfoGatherer", "QCompleter",
                                                  "QFSCompleter", "QSidebar",         "QUrlModel"};
    static constexpr std::string_view engine[] = {"ProfileAdapter"};
    Dl_info info{};
    if (::dladdr(address, &info) == 0 || !info.dli_sname)
        return NoMaker;
    const std::string_view symbol = info.dli_sname;
    const auto named = [&](std::span<const std::string_view> makers) {
        return std::ranges::any_of(makers, [&](std::string_view maker) { return symbol.find(maker) != symbol.npos; });
    };
    return (named(dialog) ? FileDialog : NoMaker) | (named(engine) ? WebEngine : NoMaker);
}

/// The makers of any of the frames. Each address is looked up once: a lookup scans its library's table of symbols, and
/// Qt's file dialog makes a few hundred calls as it opens, whose lookups of every frame took the window's thread three
/// to four times as long as the dialog's own work, and so made most of the stall that a walk measured there.
unsigned char makersOf(std::span<void* const> frames)
{
    // Read and written on the window's thread alone, as every note is made.
    static auto& known = *new std::unordered_map<void*, unsigned char>;
    unsigned char makers = NoMaker;
    for (void* const frame : frames) {
        const auto [place, added] = known.try_emplace(frame, NoMaker);
        if (added)
            place->second = makersOf(frame);
        makers |= place->second;
    }
    return makers;
}

/// Whether the call comes from inside Qt's own file dialog or from its web engine as it makes its profile. What the
/// dialog does in the user's settings folder is no browsing, and is not set aside.
bool madeByQtItself(std::span<void* const> frames, const std::string& path)
{
    const unsigned char makers = makersOf(frames);
    return (makers & WebEngine) || (!path.starts_with(configHome()) && (makers & FileDialog));
}

void note(const char* name, const std::string& path)
{
    std::array<void*, 48> frames{};
    const int count = ::backtrace(frames.data(), int(frames.size()));
    if (madeByQtItself(std::span(frames.data(), std::size_t(count)), path))
        return;
    const int record = ::open(recordPath().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (record < 0)
        return;
    writeAll(record, std::string(name) + " of " + path + "\n");
    ::backtrace_symbols_fd(frames.data(), count, record);
    writeAll(record, "\n");
    ::close(record);
}

} // namespace

namespace support::preload {
namespace {

void beforeFileCall(FileCall call, const char* name, int folder, const char* path, int descriptor)
{
    if (recordPath().empty() || !windowShown || !onMainThread())
        return;
    if (!onPath(call) && !isOnDisk(descriptor))
        return;
    const std::string reached = onPath(call) ? (path ? absolutePath(folder, path) : "") : pathOf(descriptor);
    if (onAUsersDisk(reached) && reached != recordPath())
        note(name, reached);
}

} // namespace
} // namespace support::preload

// The window shows as the main thread maps its first window.
extern "C" xcb_void_cookie_t xcb_map_window(xcb_connection_t* connection, xcb_window_t window)
{
    static auto* const real =
        support::preload::detail::next<xcb_void_cookie_t(xcb_connection_t*, xcb_window_t)>("xcb_map_window");
    if (onMainThread())
        windowShown = true;
    return real(connection, window);
}
