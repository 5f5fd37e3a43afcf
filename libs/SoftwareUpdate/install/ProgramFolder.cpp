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

/// A new name beside `path`, created exclusively, so that it never opens what an old version left.
class PartName
{
public:
    explicit PartName(const fs::path& path) : m_pattern((path.parent_path() / ".install-XXXXXX.part").string()) {}
    PartName(const PartName&) = delete;
    PartName& operator=(const PartName&) = delete;
    ~PartName()
    {
        if (!m_kept)
            ::unlink(m_pattern.c_str());
    }

    int createFile() { return ::mkstemps(m_pattern.data(), suffixLength); }
    /// A link cannot be created exclusively under a random name in one call, so the name is taken first.
    bool createLink(const std::string& target)
    {
        const int descriptor = createFile();
        if (descriptor < 0)
            return false;
        ::close(descriptor);
        ::unlink(m_pattern.c_str());
        return ::symlink(target.c_str(), m_pattern.c_str()) == 0;
    }
    /// Renames it over `path`: a link there is replaced, not followed; a folder there is removed first.
    bool moveTo(const fs::path& path)
    {
        std::error_code code;
        if (fs::is_directory(fs::symlink_status(path, code)))
            fs::remove_all(path, code);
        if (::rename(m_pattern.c_str(), path.c_str()) != 0)
            return false;
        m_kept = true;
        return true;
    }

private:
    static constexpr int suffixLength = 5;
    std::string m_pattern;
    bool m_kept = false;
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

} // namespace

ProgramFolder::ProgramFolder(const fs::path& path) : m_root(canonicalOrSame(path)) {}

bool ProgramFolder::replaceWith(const fs::path& source, std::string& error) const
{
    if (!check(source, error))
        return false;
    std::error_code code;
    for (auto entry = fs::recursive_directory_iterator(source, code); !code && entry != fs::end(entry);
         entry.increment(code)) {
        if (!copyEntry(entry->path(), m_root / entry->path().lexically_relative(source), error))
            return false;
    }
    if (code) {
        error = format("can't read '%1%': %2%", source.string(), code.message());
        return false;
    }
    return removeStrays(source, m_root, error);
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
    std::error_code code;
    const fs::file_status status = fs::symlink_status(from, code);
    if (fs::is_directory(status)) {
        // A link or a file in the place of a folder is the old version's: it goes, and is never followed.
        if (fs::is_directory(fs::symlink_status(to, code)))
            return true;
        fs::remove(to, code);
        if (::mkdir(to.c_str(), static_cast<mode_t>(corvane::archive::FileModes::folder())) != 0) {
            error = format("can't create folder '%1%': %2%", to.string(), systemError());
            return false;
        }
        return true;
    }

    PartName part(to);
    if (fs::is_symlink(status)) {
        if (!part.createLink(fs::read_symlink(from, code).string()) || !part.moveTo(to)) {
            error = format("can't create link '%1%': %2%", to.string(), systemError());
            return false;
        }
        return true;
    }
    const Descriptor input(::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    Descriptor output(part.createFile());
    const auto mode = corvane::archive::FileModes::file(status.permissions());
    if (input.get() < 0 || output.get() < 0 || !copyBytes(input.get(), output.get()) ||
        ::fchmod(output.get(), static_cast<mode_t>(mode)) != 0 || !output.close() || !part.moveTo(to)) {
        error = format("can't copy '%1%' to '%2%': %3%", from.string(), to.string(), systemError());
        return false;
    }
    return true;
}

bool ProgramFolder::removeStrays(const fs::path& source, const fs::path& folder, std::string& error) const
{
    std::error_code code;
    for (auto entry = fs::directory_iterator(folder, code); !code && entry != fs::end(entry); entry.increment(code)) {
        const fs::path counterpart = source / entry->path().filename();
        const fs::file_status status = fs::symlink_status(counterpart, code);
        if (!fs::exists(status)) {
            fs::remove_all(entry->path(), code);
        } else if (fs::is_directory(status) && fs::is_directory(entry->symlink_status(code))) {
            if (!removeStrays(counterpart, entry->path(), error))
                return false;
        }
        if (code) {
            error = format("can't remove '%1%': %2%", entry->path().string(), code.message());
            return false;
        }
    }
    if (code) {
        error = format("can't read '%1%': %2%", folder.string(), code.message());
        return false;
    }
    return true;
}

} // namespace SoftwareUpdate
