#pragma once

#include <corvane/http/downloader/HttpDownloader.h>
#include <corvane/http/downloader/HttpDownloaderEvent.h>

#include <boost/asio/any_io_executor.hpp>
#include <boost/beast/http/verb.hpp>

#include <memory>
#include <string>

namespace corvane {
class OutputStream;
}

namespace corvane::http {

class HttpBandwidth;
class HttpConnectionSettings;
class HttpSessionEmulator;

/// The keys for HttpDownloaderImpl::setOption() that stop a download early, with asio::error::eof.
namespace option {
/// "1" stops after the response's header.
inline constexpr char interruptOnHeaders[] = "interruptOnHeaders";
/// A count in decimal stops once so many body bytes are written. The piece that crosses it is written whole.
inline constexpr char interruptOnFinishRange[] = "interruptOnFinishRange";
} // namespace option

/// Fetches one http, https or file URL into one output stream: directly or through the proxy of the settings, following
/// redirects, and undoing gzip and deflate. It flushes the output after a complete body and never closes it.
///
/// Create it with std::make_shared, call the setters, then start() once; it keeps itself alive until it has finished.
/// All its work, the output's writes and the callback run on `executor`, which must run one handler at a time. cancel()
/// does not wait for a write that is under way on that thread.
///
/// The session emulator, if any, is shown each redirect and asked for the cookies of its target; the first request and
/// the final response are the owner's business. Cookie and Authorization never follow a redirect to another host or
/// from https to http.
class HttpDownloaderImpl : public HttpDownloader, public std::enable_shared_from_this<HttpDownloaderImpl>
{
public:
    /// `output` and `sessionEmulator` may be null. `tag` marks the log records of this download.
    HttpDownloaderImpl(boost::asio::any_io_executor executor, std::shared_ptr<HttpConnectionSettings> settings,
                       std::string url, std::shared_ptr<OutputStream> output, HttpDownloaderEvent::Callback callback,
                       std::shared_ptr<HttpSessionEmulator> sessionEmulator, std::uint64_t tag = nextDownloaderId());
    ~HttpDownloaderImpl() override;

    void setMethod(boost::beast::http::verb method);
    /// 11, the default, is HTTP/1.1.
    void setHttpVersion(int version);
    void setContent(const std::string& body);
    /// Throws std::logic_error for a key that holds a part of the URL.
    void setOption(const std::string& key, const std::string& value);
    /// Throws std::logic_error for a name with a dot, and for Connection, Proxy-Connection, Content-Length,
    /// Transfer-Encoding and Upgrade.
    void addHeaders(const HttpHeaders& headers);
    void setBandwidth(std::shared_ptr<HttpBandwidth> bandwidth);

    /// Returns at once, on any thread; every event comes later, from the executor.
    void start();

    void pause() override;
    void resume() override;
    void cancel() override;
    HttpHeaders responseHeaders() override;

    /// The URL that gave the latest response, which is the first one until a redirect is followed. Call it like
    /// responseHeaders().
    std::string responseUrl() const;
};

} // namespace corvane::http
