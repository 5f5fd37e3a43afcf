#pragma once

#include <corvane/http/output/OutputStream.h>

#include <zlib.h>

#include <array>
#include <memory>

namespace corvane::http::detail {

/// Undoes one gzip or deflate coding on the way to another stream, which it flushes but never closes.
class Inflater final : public OutputStream
{
public:
    enum class Format
    {
        Gzip,
        /// What HTTP calls "deflate".
        Zlib,
    };

    Inflater(Format format, std::shared_ptr<OutputStream> target);
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    ~Inflater() override;

    /// Returns 0 when the target refuses bytes. Throws std::runtime_error for damaged data.
    std::uint64_t write(std::uint64_t size, const char* data) override;
    /// Fails with errc::bad_address when the data stopped short of its end. No data at all is an empty body.
    boost::system::error_code close() override;
    boost::system::error_code flush() override;

private:
    std::size_t inflatePiece();

    Format m_format;
    std::shared_ptr<OutputStream> m_target;
    z_stream m_zlib{};
    bool m_reachedEnd = false;
    std::array<char, 32'768> m_piece;
};

} // namespace corvane::http::detail
