#pragma once

#include <boost/system/error_code.hpp>

#include <cstdint>

namespace corvane {

/// Where a downloader puts the bytes of a body. A stream has no lock: one thread at a time uses it.
class OutputStream
{
public:
    virtual ~OutputStream() = default;

    /// Returns `size` when every byte was stored; any other count means that the write failed.
    virtual std::uint64_t write(std::uint64_t size, const char* data) = 0;

    /// Ends the output. The result tells whether everything written has really been stored, since a full disk often
    /// shows only now. Closing again gives the same result.
    virtual boost::system::error_code close() = 0;

    /// Hands buffered bytes on, and tells like `close` whether that worked.
    virtual boost::system::error_code flush() = 0;

    /// Forgets every byte written, so that the next write is the first. False, and nothing changes, for a stream that
    /// cannot take back what it has passed on.
    virtual bool restart() { return false; }
};

} // namespace corvane
