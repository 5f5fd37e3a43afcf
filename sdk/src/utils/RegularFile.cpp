#include "RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace corvane::filesystem {
namespace {

std::string describeType(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a pipe";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    return "no file that can be read";
}

RegularFile refused(GivenFile& failure, GivenFile::Status status, std::string problem)
{
    failure = {status, {}, std::move(problem)};
    return {};
}

} // namespace

Descriptor::~Descriptor()
{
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
    if (!descriptor && errno == ENOENT)
        return refused(failure, Status::NotAFile, "nothing");
    if (!descriptor)
        return refused(failure, Status::Unreadable, std::strerror(errno));

    struct stat status;
    if (::fstat(descriptor.number(), &status) != 0)
        return refused(failure, Status::Unreadable, std::strerror(errno));
    if (!S_ISREG(status.st_mode))
        return refused(failure, Status::NotAFile, describeType(status.st_mode));
    return {std::move(descriptor), std::uint64_t(status.st_size)};
}

} // namespace corvane::filesystem
