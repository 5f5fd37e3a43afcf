#pragma once

#include <corvane/http/downloader/HttpDownloaderImpl.h>
#include <corvane/http/output/StringOutputStream.h>
#include <corvane/http/requests/HttpSimpleRequest.h>
#include <corvane/http/requests/HttpSimpleResponse.h>

namespace corvane::http {

/// One request on the HTTP downloader, with its body collected in memory: what all performers have in common.
/// The downloader owns it, and it is seen only from inside a listener, on the executor. Each attempt ends after the
/// settings' `answerTimeout`, and the body may have `maxBodySize` bytes, or the request's `bodyLimit` where it is
/// lower.
class BufferedTransfer
{
public:
    using Event = HttpDownloaderEvent::Event;
    /// Hears the downloader's events and answers them. The code of a successful Finish is success, not `eof`.
    using Listener = std::function<bool(BufferedTransfer&, Event, boost::system::error_code)>;

    /// Above the largest page, list or feed that the program reads, a few megabytes, and far below what an answer
    /// without end could take from the memory. A larger body ends the request with `error::body_too_large`.
    static constexpr std::uint64_t maxBodySize = 64 * 1024 * 1024;

    struct Options
    {
        boost::asio::any_io_executor executor;
        std::shared_ptr<HttpConnectionSettings> settings;
        /// Sees the redirects. May be null.
        std::shared_ptr<HttpSessionEmulator> emulator;
        /// Sent in place of the request's own headers and cookies.
        HttpHeaders headers;
        bool interruptOnHeaders = false;
    };

    /// Throws `std::logic_error`, and starts nothing, for a header that the downloader refuses.
    static std::shared_ptr<HttpDownloader> start(const HttpSimpleRequest& request, const Options& options,
                                                 Listener listener);

    /// The code of the Open event; success until it has come.
    boost::system::error_code openResult() const { return m_openResult; }
    HttpHeaders responseHeaders() const;
    /// The URL that gave `responseHeaders`.
    std::string responseUrl() const;

    /// The cookies, headers, body and URL of the last response. The error codes are the caller's to fill in.
    HttpSimpleResponse takeResponse();

private:
    std::weak_ptr<HttpDownloaderImpl> m_downloader;
    const std::shared_ptr<StringOutputStream> m_body = std::make_shared<StringOutputStream>();
    boost::system::error_code m_openResult;
};

} // namespace corvane::http
