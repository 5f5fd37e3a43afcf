#include "ProgramFolder.h"

#include "archive/FileModes.h"
#include "archive/SafeFolder.h"

#include <corvane/utils/Format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace SoftwareUpdate {

namespace fs = std::filesystem;
using corvane::format;

namespace {

constexpr std::size_t copyBufferSize = 1 << 16;

std::string systemError()
{
    return std::strerror(errno);
}

/// A descriptor that closes itself.
class Descriptor
{
public:
    explicit Descriptor(int value) : m_value(value) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (m_value >= 0)
            ::close(m_value);
    }

    int get() const { return m_value; }
    /// Closes it now, to learn whether the last writes reached the disk.
    bool close()
    {
        const int value = m_value;
        m_value = -1;
        return ::close(value) == 0;
    }

private:
    int m_value;
};

bool copyBytes(int from, int to)
{
    std::array<char, copyBufferSize> buffer{};
    while (true) {
        const ssize_t count = ::read(from, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return count == 0;
        for (ssize_t done = 0; done < count;) {
            const ssize_t written = ::write(to, buffer.data() + done, static_cast<std::size_t>(count - done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            done += written;
        }
    }
}

fs::path canonicalOrSame(const fs::path& path)
{
    std::error_code code;
    const fs::path canonical = fs::canonical(path, code);
    return code ? path : canonical;
}

/// A folder of a new name, created exclusively, that goes with the object: once the copy in it has traded places with
/// the program folder, what goes is the old version.
class CopyFolder
{
public:
    explicit CopyFolder(const std::string& prefix) : m_path(prefix + "XXXXXX")
    {
        if (::mkdtemp(m_path.data()) == nullptr) {
            m_path.clear();
            return;
        }
        m_made = ::chmod(m_path.c_str(), static_cast<mode_t>(corvane::archive::FileModes::folder())) == 0;
    }
    CopyFolder(const CopyFolder&) = delete;
    CopyFolder& operator=(const CopyFolder&) = delete;
    ~CopyFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            fs::remove_all(m_path, ignored);
    }

    bool made() const { return m_made; }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    bool m_made = false;
};

/// Puts the names in a folder on disk, as syncing a file puts its bytes there.
bool syncFolder(const fs::path& folder)
{
    const Descriptor descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return descriptor.get() >= 0 && ::fsync(descriptor.get()) == 0;
}

/// Syncs `root` and every folder in it, whose names the copy has made.
bool syncFolders(const fs::path& root)
{
    std::error_code code;
    for (auto entry = fs::recursive_directory_iterator(root, code); !code && entry != fs::end(entry);
         entry.increment(code)) {
        if (entry->is_directory(code) && !entry->is_symlink(code) && !syncFolder(entry->path()))
            return false;
    }
    return !code && syncFolder(root);
}

} // namespace

ProgramFolder::ProgramFolder(const fs::path& path) : m_root(canonicalOrSame(path)) {}

bool ProgramFolder::replaceWith(const fs::path& source, std::string& error) const
{
    if (!check(source, error))
        return false;
    removeLeftCopies();
    // Beside the folder, so that the two are on the same file system and can trade places.
    const CopyFolder copy(copyPrefix());
    if (!copy.made()) {
        error = format("can't create a folder beside '%1%': %2%", m_root.string(), systemError());
        return false;
    }
    if (!copyTo(source, copy.path(), error))
        return false;
    // In one step: no moment, and no end of the process, finds part of a version in the program folder.
    if (::renameat2(AT_FDCWD, copy.path().c_str(), AT_FDCWD, m_root.c_str(), RENAME_EXCHANGE) != 0) {
        error = format("can't put the new version in the place of '%1%': %2%", m_root.string(), systemError());
        return false;
    }
    // The trade itself; should it not reach the disk, a crash finds the old version whole.
    syncFolder(m_root.parent_path());
    return true;
}

bool ProgramFolder::copyTo(const fs::path& source, const fs::path& copy, std::string& error) const
{
    std::error_code code;
    for (auto entry = fs::recursive_directory_iterator(source, code); !code && entry != fs::end(entry);
         entry.increment(code)) {
        if (!copyEntry(entry->path(), copy / entry->path().lexically_relative(source), error))
            return false;
    }
    if (code) {
        error = format("can't read '%1%': %2%", source.string(), code.message());
        return false;
    }
    // On disk before it takes the program's place, so that a crash then finds the one version or the other whole.
    if (!syncFolders(copy)) {
        error = format("can't sync '%1%': %2%", copy.string(), systemError());
        return false;
    }
    return true;
}

void ProgramFolder::removeLeftCopies() const
{
    std::error_code code;
    const std::string prefix = fs::path(copyPrefix()).filename();
    for (auto entry = fs::directory_iterator(m_root.parent_path(), code); !code && entry != fs::end(entry);
         entry.increment(code)) {
        std::error_code ignored;
        if (entry->path().filename().string().starts_with(prefix) && entry->is_directory(ignored) &&
            !entry->is_symlink(ignored))
            fs::remove_all(entry->path(), ignored);
    }
}

std::string ProgramFolder::copyPrefix() const
{
    return (m_root.parent_path() / ("." + m_root.filename().string() + ".install-")).string();
}

bool ProgramFolder::check(const fs::path& source, std::string& error) const
{
    std::error_code code;
    if (!fs::is_directory(fs::symlink_status(m_root, code))) {
        error = format("'%1%' is not a folder", m_root.string());
        return false;
    }
    for (auto entry = fs::recursive_directory_iterator(source, code); !code && entry != fs::end(entry);
         entry.increment(code)) {
        const fs::file_status status = entry->symlink_status(code);
        const fs::path place = m_root / entry->path().lexically_relative(source);
        if (fs::is_symlink(status)) {
            const fs::path target = fs::read_symlink(entry->path(), code);
            if (!code && !corvane::archive::SafeFolder::isLinkWithin(place, target, m_root)) {
                error = format("link '%1%' points outside the program folder: '%2%'", place.string(), target.string());
                return false;
            }
        } else if (!fs::is_regular_file(status) && !fs::is_directory(status)) {
            error = format("'%1%' is neither a file, a folder nor a link", entry->path().string());
            return false;
        }
    }
    if (code) {
        error = format("can't read '%1%': %2%", source.string(), code.message());
        return false;
    }
    return true;
}

bool ProgramFolder::copyEntry(const fs::path& from, const fs::path& to, std::string& error) const
{
    // The copy's folder is new and the process's own, so no name in it is there before the copy makes it.
    std::error_code code;
    const fs::file_status status = fs::symlink_status(from, code);
    if (fs::is_directory(status)) {
        if (::mkdir(to.c_str(), static_cast<mode_t>(corvane::archive::FileModes::folder())) != 0) {
            error = format("can't create folder '%1%': %2%", to.string(), systemError());
            return false;
        }
        return true;
    }
    if (fs::is_symlink(status)) {
        if (::symlink(fs::read_symlink(from, code).c_str(), to.c_str()) != 0) {
            error = format("can't create link '%1%': %2%", to.string(), systemError());
            return false;
        }
        return true;
    }
    const Descriptor input(::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    const auto mode = corvane::archive::FileModes::file(status.permissions());
    Descriptor output(
        ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode)));
    if (input.get() < 0 || output.get() < 0 || !copyBytes(input.get(), output.get()) ||
        ::fchmod(output.get(), static_cast<mode_t>(mode)) != 0 || ::fsync(output.get()) != 0 || !output.close()) {
        error = format("can't copy '%1%' to '%2%': %3%", from.string(), to.string(), systemError());
        return false;
    }
    return true;
}

} // namespace SoftwareUpdate
