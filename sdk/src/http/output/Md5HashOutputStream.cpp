#include <corvane/http/output/Md5HashOutputStream.h>

namespace corvane {

Md5HashOutputStream::Md5HashOutputStream(std::shared_ptr<OutputStream> stream) : m_stream(std::move(stream)) {}

std::uint64_t Md5HashOutputStream::write(std::uint64_t size, const char* data)
{
    m_md5.append(data, size);
    return m_stream ? m_stream->write(size, data) : size;
}

boost::system::error_code Md5HashOutputStream::close()
{
    return m_stream ? m_stream->close() : boost::system::error_code();
}

boost::system::error_code Md5HashOutputStream::flush()
{
    return m_stream ? m_stream->flush() : boost::system::error_code();
}

bool Md5HashOutputStream::restart()
{
    if (m_stream && !m_stream->restart())
        return false;
    m_md5.reset();
    return true;
}

std::vector<unsigned char> Md5HashOutputStream::hash() const
{
    const Md5Digest digest = m_md5.finish();
    return {digest.begin(), digest.end()};
}

} // namespace corvane
