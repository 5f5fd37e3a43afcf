/*
 * Opens a path for reading and accepts it only if the handle turns out to be a regular file.
 * openRegularFile puts the descriptor into its owner at once, so each early return closes it, and
 * refused fills in the caller's failure record.
 */
#include "RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace corvane::filesystem {
namespace {

/// What a path that is no regular file leads to, and its words for the log.
std::pair<GivenFile::Found, std::string> describeType(mode_t mode)
{
    using Found = GivenFile::Found;
    if (S_ISDIR(mode))
        return {Found::Folder, "a folder"};
    if (S_ISFIFO(mode))
        return {Found::Pipe, "a pipe"};
    if (S_ISSOCK(mode))
        return {Found::Socket, "a socket"};
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return {Found::Device, "a device"};
    return {Found::Other, "no file that can be read"};
}

RegularFile refused(GivenFile& failure, GivenFile::Status status, std::string problem,
                    GivenFile::Found found = GivenFile::Found::Other)
{
    failure = {.status = status, .problem = std::move(problem), .found = found};
    return {};
}

} // namespace

Descriptor::~Descriptor()
{
    // Zero is a valid descriptor; -1 stands for none, which is also what a move leaves behind.
    if (m_number >= 0)
        ::close(m_number);
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept
{
    if (this != &other) {
        if (m_number >= 0)
            ::close(m_number);
        m_number = std::exchange(other.m_number, -1);
    }
    return *this;
}

RegularFile openRegularFile(const std::string& path, GivenFile& failure)
{
    using Status = GivenFile::Status;
    Descriptor descriptor(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    // ENOENT also comes up when a folder on the way is missing or a link leads nowhere.
    if (!descriptor && errno == ENOENT)
        return refused(failure, Status::NotAFile, "nothing", GivenFile::Found::Nothing);
    if (!descriptor)
        return refused(failure, Status::Unreadable, std::strerror(errno));

    struct stat status;
    if (::fstat(descriptor.number(), &status) != 0)
        return refused(failure, Status::Unreadable, std::strerror(errno));
    // Opening read-only succeeds for a folder too, so success alone does not prove that there is a
    // file to read.
    if (!S_ISREG(status.st_mode)) {
        auto [found, words] = describeType(status.st_mode);
        return refused(failure, Status::NotAFile, std::move(words), found);
    }
    // The failure record is left untouched on success, so callers set its status to Read
    // beforehand. The size is the one at opening, and the file may change later.
    return {std::move(descriptor), std::uint64_t(status.st_size)};
}

} // namespace corvane::filesystem
