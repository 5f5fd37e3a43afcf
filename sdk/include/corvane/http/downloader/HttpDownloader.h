#pragma once

#include <cstdint>

namespace corvane::http {

class HttpHeaders;

/// What the owner of any running download can do with it.
class HttpDownloader
{
public:
    virtual ~HttpDownloader() = default;

    /// Any thread may call these three at any time, also from inside a callback. None of them waits or reports an
    /// event before it returns.
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void cancel() = 0;

    /// The fields of the latest response in the order received, none before it has arrived. Call it on the download's
    /// executor, normally from the callback.
    virtual HttpHeaders responseHeaders() = 0;
};

/// A number that tells one download's log records from the others'; the first is 1. Any thread may call it.
std::uint64_t nextDownloaderId();

} // namespace corvane::http
