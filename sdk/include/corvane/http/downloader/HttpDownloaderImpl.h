#pragma once

#include <corvane/http/HttpLogger.h>
#include <corvane/http/downloader/HttpDownloader.h>
#include <corvane/http/downloader/HttpDownloaderEvent.h>
#include <corvane/http/url/AddressRule.h>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/http/verb.hpp>

#include <array>
#include <atomic>
#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace corvane {
class OutputStream;
}

namespace corvane::http {

class DownloadStream;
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
/// redirects, and undoing gzip and deflate, as content or transfer codings. It flushes the output after a complete body
/// and never closes it.
///
/// Create it with std::make_shared, call the setters, then start() once; it keeps itself alive until it has finished.
/// All its work, the output's writes and the callback run on `executor`, which must run one handler at a time. cancel()
/// does not wait for a write that is under way on that thread.
///
/// The session emulator, if any, is shown each redirect and asked for the cookies of its target; the first request and
/// the final response are the owner's business. Cookie and Authorization never follow a redirect to another host or
/// from https to http.
///
/// While the settings' proxy is pending, the download waits for it before it connects, within its start time-out and
/// as cancellable as ever, and then goes through the proxy as it has been completed.
class HttpDownloaderImpl : public HttpDownloader, public std::enable_shared_from_this<HttpDownloaderImpl>
{
public:
    /// `output` and `sessionEmulator` may be null. `tag` marks the log records of this download.
    HttpDownloaderImpl(boost::asio::any_io_executor executor, std::shared_ptr<HttpConnectionSettings> settings,
                       std::string url, std::shared_ptr<OutputStream> output, HttpDownloaderEvent::Callback callback,
                       std::shared_ptr<HttpSessionEmulator> sessionEmulator, std::uint64_t tag = nextDownloaderId());
    ~HttpDownloaderImpl() override;

    void setMethod(boost::beast::http::verb method);
    /// The rule for this download's addresses, the first one and every redirect's; the settings' rule unless set.
    void setAddressRule(AddressRule rule);
    /// 11, the default, is HTTP/1.1.
    void setHttpVersion(int version);
    void setContent(const std::string& body);
    /// Throws std::logic_error for a key that holds a part of the URL.
    void setOption(const std::string& key, const std::string& value);
    /// Throws std::logic_error for a name with a dot, and for Connection, Proxy-Connection, Content-Length,
    /// Transfer-Encoding and Upgrade.
    void addHeaders(const HttpHeaders& headers);
    void setBandwidth(std::shared_ptr<HttpBandwidth> bandwidth);
    /// Ends the download with `error::body_too_large` once the body would pass so many bytes. None by default.
    void setBodyLimit(std::uint64_t bytes);
    /// Ends each attempt with `asio::error::timed_out` after so long, besides the settings' idle time-outs, which
    /// a body that trickles in never meets. None by default.
    void setAttemptTimeout(std::chrono::milliseconds timeout);
    /// Ends the download with `error::slow_answer` once its body has brought fewer than `bytes` in a `window`, counted
    /// from the first byte and again after each pause; a window in which the bandwidth limit held the reads back
    /// counts as fast enough. A body of known length ends so too once it has taken longer than that length at this
    /// pace, and a window more, not counting the time spent in a pause or held back by the limit. None by default.
    ///
    /// The way to the body is held to the same window once the attempt has had an answer, a redirect or a byte of a
    /// response: a hop whose connection, handshake or header takes longer ends so too, as does an attempt that runs
    /// out of its start time-out after such an answer. Until then the server is silent, not slow, and has the whole
    /// start time-out.
    void setSlowAnswerRule(std::uint64_t bytes, std::chrono::milliseconds window);

    /// Returns at once, on any thread; every event comes later, from the executor.
    void start();

    void pause() override;
    void resume() override;
    void cancel() override;
    HttpHeaders responseHeaders() override;

    /// The URL that gave the latest response, which is the first one until a redirect is followed. Call it like
    /// responseHeaders().
    std::string responseUrl() const;

private:
    using Clock = std::chrono::steady_clock;
    using error_code = boost::system::error_code;

    /// The outcome of one read into the buffer. Without a code, nothing has been read.
    struct Piece
    {
        error_code ec;
        std::size_t length = 0;
    };

    static constexpr std::size_t bufferSize = 32'768;

    void open();
    bool waitForProxy();
    void handleProxyComplete();
    void connect();
    void handleOpen(error_code ec);
    bool retryOpen(error_code ec);
    bool handleRedirect(const std::string& from, const std::string& to);
    void startHopWindow();
    void handleOpenTimeout(Clock::time_point now);
    void beginBody();

    void handleRead(Piece piece);
    void hold(Piece piece);
    void handleResume();
    error_code consume(Piece piece);
    error_code store(Piece piece);
    void readNext();
    std::size_t readChunkSize() const;

    void setDeadline(Clock::time_point deadline);
    Clock::time_point earliestDeadline() const;
    void waitForDeadline();
    void handleTimeout();
    void startSlowWindow();
    void startBodyDeadline();
    void putBodyDeadlineOff(Clock::duration delay);
    bool isSlowWindowPassed() const;
    void handleCancel();
    void post(void (HttpDownloaderImpl::*handler)());
    void runAfter(Clock::duration delay, std::function<void()> step);

    bool finishIfCanceled();
    bool notify(HttpDownloaderEvent::Event event, error_code ec = {});
    void notifyFinish(error_code ec);

    const boost::asio::any_io_executor m_executor;
    const std::shared_ptr<HttpConnectionSettings> m_settings;
    const std::string m_url;
    const std::shared_ptr<HttpSessionEmulator> m_sessionEmulator;
    const void* const m_logTag;
    const HttpLogger m_log;
    /// What the setters write to. It is never opened: each attempt starts from a copy, untouched by earlier redirects.
    const std::unique_ptr<DownloadStream> m_request;

    // All that other threads touch once the download has started.
    std::atomic<bool> m_started = false;
    std::atomic<bool> m_paused = false;
    std::atomic<bool> m_canceled = false;
    std::atomic<bool> m_finished = false;

    HttpDownloaderEvent::Callback m_callback;
    /// Held while the download waits for a pending proxy.
    std::shared_ptr<void> m_proxyWait;
    std::shared_ptr<DownloadStream> m_stream;
    std::shared_ptr<OutputStream> m_output;
    std::shared_ptr<HttpBandwidth> m_bandwidth;
    /// Waits from the start to the finish, and so keeps a paused download alive.
    boost::asio::steady_timer m_timeoutTimer;
    boost::asio::steady_timer m_delayTimer;
    Clock::time_point m_deadline;
    /// The time-out of the open or of the read under way, before the other deadlines cut it short.
    Clock::time_point m_waitDeadline = Clock::time_point::max();
    std::optional<std::chrono::milliseconds> m_attemptTimeout;
    Clock::time_point m_attemptDeadline = Clock::time_point::max();
    struct SlowAnswerRule
    {
        std::uint64_t bytes;
        std::chrono::milliseconds window;
    };
    std::optional<SlowAnswerRule> m_slowAnswerRule;
    Clock::time_point m_slowWindowEnd = Clock::time_point::max();
    std::uint64_t m_slowWindowBytes = 0;
    bool m_slowWindowHeldBack = false;
    /// When a body of known length has to be whole, at the slow answer's pace.
    Clock::time_point m_bodyDeadline = Clock::time_point::max();
    Clock::time_point m_heldSince;
    std::uint64_t m_bodyLimit = std::numeric_limits<std::uint64_t>::max();
    std::optional<Piece> m_heldPiece;
    bool m_reading = false;
    /// Set when the read under way ran out of time, to the code with which its completion ends the download.
    error_code m_timedOut;
    int m_retryCount = 0;
    /// Set from the start of each attempt until its stream is open, or the download ends.
    bool m_opening = false;
    /// Set once the attempt under way has been redirected: its server answered.
    bool m_redirected = false;
    bool m_expectsBody = true;
    std::int64_t m_bytesWritten = 0;
    std::int64_t m_rangeLength = 0;
    std::array<char, bufferSize> m_buffer;
};

} // namespace corvane::http
