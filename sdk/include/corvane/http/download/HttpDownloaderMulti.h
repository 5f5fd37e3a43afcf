#pragma once

#include <corvane/http/HttpLogger.h>
#include <corvane/http/context/HttpApplicationContext.h>
#include <corvane/http/download/DownloadFileEvent.h>
#include <corvane/http/downloader/HttpDownloader.h>
#include <corvane/http/downloader/HttpDownloaderEvent.h>
#include <corvane/http/output/OutputStream.h>
#include <corvane/http/requests/HttpSimpleRequest.h>
#include <corvane/http/text/HeaderHelpers.h>

#include <boost/asio/steady_timer.hpp>

#include <deque>
#include <limits>
#include <optional>
#include <string_view>

namespace corvane {
struct AsyncToken;
class OutputStreamNotifier;
} // namespace corvane

namespace corvane::http {

/// Downloads one resource into one output stream as a chain of requests: when a transfer breaks, however the server
/// ended it, the next request asks for the rest, and only if the resource is still the version whose bytes are held.
/// An answer of another version, told by its validators or its size, starts the output over from its first byte, and
/// so does a whole answer to a request for the rest, unless its strong validator and its length show that it is the
/// version held. An answer whose body comes too slowly (see the connection settings) is cut and asked for again, or
/// ends the download with `ErrorSlow` where the settings say so. A server that answers 429 or 503 is left alone for the
/// pause that the settings make of its Retry-After before the resource is asked for again, by this download or by any
/// other of the context's copies begun meanwhile; where the settings end slow answers, such an answer ends the download
/// with `ErrorSlow` at once, so that its owner sets the file aside for the pause.
///
/// It gives up after the connection settings' `attemptsInARow` requests in a row (three unless set) that brought no new
/// byte, with `ErrorConnection` if none of them had an answer (a redirect or a status of any kind is one, however the
/// request ends after it); after `progressWindow` requests that together brought less than `enoughProgress` of the
/// resource; and at once on a failure that another request would meet again. `Finish` means that the output has been
/// given every byte exactly once; closing the output is left to the owner.
///
/// The callbacks may be empty. They run on the context's executor with the download's lock held: they may call the
/// download, but must not wait for another thread that does. Releasing the download without `cancel` stops it
/// silently.
class HttpDownloaderMulti : public HttpDownloader, public std::enable_shared_from_this<HttpDownloaderMulti>
{
public:
    using EventCallback = std::function<void(DownloadFileEvent)>;
    /// `position` is the offset up to which the resource has been written. `size` is the Content-Length of the latest
    /// response, so not the whole size after a break, or `unbounded` if it had none.
    using ProgressCallback = std::function<void(std::uint64_t position, std::uint64_t size)>;
    /// Shown the headers and the first `judgedHeadSize` bytes (fewer only of a shorter body) of each answer whose body
    /// would be written, before any of them reaches the output. False refuses the answer, and the download ends with
    /// `ErrorDownload` at once: an answer of the wrong kind is not worth asking for again. An answer cut off, or cut as
    /// too slow, before so many bytes have come is not shown: its bytes are dropped, and the next request asks for
    /// them again.
    using ResponseCheck = std::function<bool(const HttpHeaders& headers, std::string_view head)>;

    static constexpr std::uint64_t unbounded = std::numeric_limits<std::uint64_t>::max();
    static constexpr std::size_t judgedHeadSize = 1024;
    /// The requests over which a download must move on by `enoughProgress`.
    static constexpr std::size_t progressWindow = 8;
    /// 64 KiB, or 5 % of a resource of known size if that is less, and at least a byte.
    static std::uint64_t enoughProgress(std::optional<std::uint64_t> totalSize);

    /// Starts the download. `target` holds the bytes before `startPosition` already. With a `rangeSize`, each request
    /// asks for that many bytes and one more. Throws `std::logic_error` for a header that cannot be sent.
    static std::shared_ptr<HttpDownloaderMulti> create(HttpApplicationContext context, std::string url,
                                                       HttpCookies cookies, HttpHeaders headers,
                                                       std::shared_ptr<OutputStream> target, EventCallback onEvent,
                                                       ProgressCallback onProgress, std::uint64_t startPosition = 0,
                                                       std::uint64_t rangeSize = unbounded);
    /// The same, with the `id` that marks the log records given, and a check of the answers that may be empty.
    static std::shared_ptr<HttpDownloaderMulti>
    create(HttpApplicationContext context, std::string url, HttpCookies cookies, HttpHeaders headers,
           std::shared_ptr<OutputStream> target, EventCallback onEvent, ProgressCallback onProgress, std::uint64_t id,
           std::uint64_t startPosition, std::uint64_t rangeSize, ResponseCheck acceptsResponse = {});
    ~HttpDownloaderMulti() override;

    void pause() override;
    void resume() override;
    /// Once it has returned, the output is not touched again. The owner hears `Cancel` later, even if it releases the
    /// download at once: the download lives until then.
    void cancel() override;
    /// Any thread may call it.
    HttpHeaders responseHeaders() override;

protected:
    HttpDownloaderMulti(HttpApplicationContext context, HttpSimpleRequest request, EventCallback onEvent,
                        ProgressCallback onProgress, ResponseCheck acceptsResponse, std::uint64_t id,
                        std::uint64_t startPosition, std::uint64_t rangeSize);

private:
    /// What the running request's response has turned out to be.
    enum class Answer
    {
        Unusable,
        Part,
        WholeResource,
    };

    /// What tells one version of the resource from another: its ETag, weak or strong, and its Last-Modified date.
    struct Version
    {
        std::string entityTag;
        std::string lastModified;
    };

    void start(std::shared_ptr<OutputStream> target);
    void downloadRange(std::uint64_t first, std::uint64_t last);
    /// As `downloadRange`, once the time that the server asked to be left alone for has passed.
    void downloadRangeWhenDue(std::uint64_t first, std::uint64_t last);
    void noteBusyServer();
    std::uint64_t lastOfRangeFrom(std::uint64_t first) const;
    std::uint64_t position() const;

    bool onEvent(HttpDownloaderEvent::Event event, boost::system::error_code ec);
    void logFailure(HttpDownloaderEvent::Event event, boost::system::error_code ec) const;
    bool onOpenEvent(boost::system::error_code ec);
    Answer judgeResponse(boost::system::error_code ec);
    std::optional<std::uint64_t> totalSizeOf(boost::system::error_code ec, bool encoded) const;
    bool isVersionHeld(const Version& version, std::optional<std::uint64_t> totalSize) const;
    Answer startOver(Answer answer, const Version& version, std::optional<std::uint64_t> totalSize);
    bool provesHeldBytes(std::optional<std::uint64_t> totalSize) const;
    bool startOutputOver(const char* why, bool allowed, std::optional<std::uint64_t> totalSize);
    void adoptVersion(const Version& version);
    bool exceedsLargestResource(std::optional<std::uint64_t> totalSize) const;
    void judgeHead();
    void onFinishEvent(boost::system::error_code ec);
    void noteProgress(boost::system::error_code ec);
    void forgetProgress();
    void dropOverrunPart();
    std::optional<DownloadFileEvent> outcome(boost::system::error_code ec) const;
    bool isComplete(boost::system::error_code ec) const;
    bool endsTheResource(boost::system::error_code ec) const;
    bool holdsWholeResource() const;
    void downloadRest();

    void notify(DownloadFileEvent event);
    void reportProgress() const;

    const HttpApplicationContext m_context;
    const HttpSimpleRequest m_request;
    const EventCallback m_onEvent;
    const ProgressCallback m_onProgress;
    const ResponseCheck m_acceptsResponse;
    const std::uint64_t m_id;
    /// Where the bytes held begin in the resource; 0 once the download has started over.
    std::uint64_t m_startPosition;
    const std::uint64_t m_rangeSize;
    const HttpLogger m_log;
    const std::shared_ptr<AsyncToken> m_token;

    // The token's lock guards all that follows.
    std::shared_ptr<OutputStreamNotifier> m_output;
    bool m_paused = false;
    bool m_announced = false;
    bool m_finished = false;
    /// Set when an answer was turned down for good: by `m_acceptsResponse`, or as a new version of the resource that
    /// the output cannot start over for.
    bool m_refused = false;
    std::optional<std::uint64_t> m_totalSize;
    /// The version whose bytes are held, known from the first answer with a body.
    std::optional<Version> m_version;
    /// The version's strong validator, for If-Range; empty if it has none.
    std::string m_ifRange;
    int m_newVersions = 0;
    /// The furthest that the output has reached of the version held, whatever started over since.
    std::uint64_t m_furthest = 0;
    /// `m_furthest` before each of the latest `progressWindow` requests, and after the last one, oldest first.
    std::deque<std::uint64_t> m_recentFurthest;
    /// Set when the latest requests have not moved the download on enough.
    bool m_stuck = false;
    int m_failuresInARow = 0;
    /// Of those, the last ones that met no answer at all: neither a redirect nor the status of a response, however the
    /// request ended after it.
    int m_unansweredInARow = 0;
    /// Set once the running request has had a redirect or a status from a server.
    bool m_answered = false;
    /// Set after a part that began beyond the bytes held: the next request asks for the whole resource.
    bool m_wholeResourceNext = false;
    /// Set by `cancel`, so that `Cancel` reaches an owner that has let the download go.
    std::shared_ptr<HttpDownloaderMulti> m_selfUntilFinished;

    std::shared_ptr<HttpDownloader> m_child;
    /// Waits, on the executor, for the time that a busy server asked for.
    boost::asio::steady_timer m_busyTimer;
    std::uint64_t m_rangeFirst = 0;
    std::uint64_t m_rangeLast = unbounded;
    Answer m_answer = Answer::Unusable;
    HttpHeaders m_responseHeaders;
    std::uint64_t m_contentSize = unbounded;
    std::optional<ContentRange> m_lastContentRange;
};

} // namespace corvane::http
