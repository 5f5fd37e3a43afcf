#include "OutputFile.h"

#include "FileModes.h"

#include <corvane/utils/Format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

namespace corvane::archive {

OutputFile::~OutputFile()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    if (!m_partPath.empty()) {
        std::error_code ignored;
        std::filesystem::remove(m_partPath, ignored);
    }
}

bool OutputFile::open(const std::filesystem::path& path)
{
    // mkstemps creates the file exclusively, so it never opens an existing file or link.
    m_path = path;
    std::string pattern = (path.parent_path() / ".unpack-XXXXXX.part").string();
    const int descriptor = ::mkstemps(pattern.data(), 5);
    if (descriptor < 0) {
        m_error = errno;
        return false;
    }
    m_partPath = pattern;
    m_descriptor = descriptor;
    return true;
}

bool OutputFile::write(const void* data, std::size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(m_descriptor, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            m_error = written < 0 ? errno : ENOSPC;
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool OutputFile::commit(std::filesystem::perms mode)
{
    const int descriptor = m_descriptor;
    m_descriptor = -1;
    if (::fchmod(descriptor, static_cast<mode_t>(FileModes::file(mode))) != 0) {
        m_error = errno;
        ::close(descriptor);
        return false;
    }
    // A file system may tell only now that the last writes found no room.
    if (::close(descriptor) != 0 || ::rename(m_partPath.c_str(), m_path.c_str()) != 0) {
        m_error = errno;
        return false;
    }
    m_partPath.clear();
    return true;
}

bool OutputFile::isDiskFull() const
{
    return m_error == ENOSPC || m_error == EDQUOT;
}

std::string OutputFile::diskFullMessage() const
{
    return format("not enough space on the disk for '%1%'", m_path.string());
}

} // namespace corvane::archive
