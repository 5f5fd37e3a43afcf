#include "stream/decoding/Inflater.h"

#include <stdexcept>

namespace corvane::http::detail {

namespace {

// zlib takes the format as an addition to the window size.
constexpr int gzipWrapper = 16;

} // namespace

Inflater::Inflater(Format format, std::shared_ptr<OutputStream> target) : m_format(format), m_target(std::move(target))
{
    if (inflateInit2(&m_zlib, MAX_WBITS + (format == Format::Gzip ? gzipWrapper : 0)) != Z_OK)
        throw std::bad_alloc();
}

Inflater::~Inflater()
{
    inflateEnd(&m_zlib);
}

std::uint64_t Inflater::write(std::uint64_t size, const char* data)
{
    m_zlib.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    m_zlib.avail_in = static_cast<uInt>(size);
    std::size_t produced = 0;
    do {
        produced = inflatePiece();
        if (m_target->write(produced, m_piece.data()) != produced)
            return 0;
    } while (m_zlib.avail_in > 0 || produced == m_piece.size());
    return size;
}

boost::system::error_code Inflater::close()
{
    if (m_zlib.total_in > 0 && !m_reachedEnd)
        return make_error_code(boost::system::errc::bad_address);
    return flush();
}

boost::system::error_code Inflater::flush()
{
    return m_target->flush();
}

std::size_t Inflater::inflatePiece()
{
    if (m_reachedEnd) {
        if (m_zlib.avail_in == 0)
            return 0;
        // A gzip body may be several members in a row.
        inflateReset(&m_zlib);
    }

    m_zlib.next_out = reinterpret_cast<Bytef*>(m_piece.data());
    m_zlib.avail_out = m_piece.size();
    const int result = inflate(&m_zlib, Z_NO_FLUSH);
    // Z_BUF_ERROR only says that there was nothing to do.
    if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
        throw std::runtime_error(m_format == Format::Gzip ? "gzip error" : "zlib error");
    m_reachedEnd = result == Z_STREAM_END;
    return m_piece.size() - m_zlib.avail_out;
}

} // namespace corvane::http::detail
