#include <corvane/http/output/FileStream.h>

#include <corvane/utils/Errors.h>

#include <boost/exception/errinfo_api_function.hpp>
#include <boost/exception/errinfo_errno.hpp>
#include <boost/exception/errinfo_file_name.hpp>
#include <boost/exception/errinfo_type_info_name.hpp>

#include <cerrno>
#include <filesystem>
#include <unistd.h>

namespace corvane {

namespace {

void resizeFile(const std::string& path, std::uint64_t size)
{
    std::error_code error;
    std::filesystem::resize_file(path, size, error);
    if (error) {
        BOOST_THROW_EXCEPTION(errors::invalid_operation()
                              << boost::errinfo_file_name(path)
                              << boost::errinfo_api_function("boost::filesystem::resize_file"));
    }
}

// Not `filesystem::openFile`: its handle keeps the result of `fclose` to itself. No folder is made on the way: one
// that has gone may be a library that was moved away or a drive that was unplugged, whose place takes no file.
std::FILE* openFile(const std::string& path, const char* mode)
{
    if (std::FILE* file = std::fopen(path.c_str(), mode))
        return file;
    const int number = errno;
    BOOST_THROW_EXCEPTION(errors::invalid_operation()
                          << boost::errinfo_file_name(path) << boost::errinfo_api_function("kv_fopen")
                          << boost::errinfo_errno(number)
                          << boost::errinfo_type_info_name(std::generic_category().message(number)));
}

} // namespace

FileStream::FileStream(const std::string& path, std::uint64_t size)
{
    if (size != 0)
        resizeFile(path, size);
    m_file.reset(openFile(path, size == 0 ? "wb" : "ab"));
}

std::uint64_t FileStream::write(std::uint64_t size, const char* data)
{
    if (!m_file)
        return 0;
    const std::uint64_t written = std::fwrite(data, 1, size, m_file.get());
    if (written != size)
        recordFailure();
    return written;
}

boost::system::error_code FileStream::close()
{
    if (m_file && std::fclose(m_file.release()) != 0)
        recordFailure();
    return m_failure;
}

boost::system::error_code FileStream::flush()
{
    if (m_file && std::fflush(m_file.get()) != 0)
        recordFailure();
    return m_failure;
}

bool FileStream::restart()
{
    if (!m_file || m_failure)
        return false;
    std::FILE* file = m_file.get();
    if (std::fflush(file) != 0 || ::ftruncate(::fileno(file), 0) != 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        recordFailure();
        return false;
    }
    return true;
}

void FileStream::recordFailure()
{
    if (m_failure)
        return;
    const bool diskIsFull = errno == ENOSPC || errno == EDQUOT;
    m_failure = diskIsFull ? errors::kv_errc::not_enough_space : errors::kv_errc::file_write_failed;
}

} // namespace corvane
