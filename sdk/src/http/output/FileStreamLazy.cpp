#include <corvane/http/output/FileStreamLazy.h>

namespace corvane {

FileStreamLazy::FileStreamLazy(std::string path, std::uint64_t size) : m_path(std::move(path)), m_size(size) {}

std::uint64_t FileStreamLazy::write(std::uint64_t size, const char* data)
{
    if (!m_stream)
        m_stream.emplace(m_path, m_size);
    return m_stream->write(size, data);
}

boost::system::error_code FileStreamLazy::close()
{
    return m_stream ? m_stream->close() : boost::system::error_code();
}

boost::system::error_code FileStreamLazy::flush()
{
    return m_stream ? m_stream->flush() : boost::system::error_code();
}

bool FileStreamLazy::restart()
{
    if (m_stream)
        return m_stream->restart();
    // The file is started afresh when it is opened.
    m_size = 0;
    return true;
}

std::shared_ptr<OutputStream> createFileStreamLazy(std::string path, std::uint64_t size)
{
    return std::make_shared<FileStreamLazy>(std::move(path), size);
}

} // namespace corvane
