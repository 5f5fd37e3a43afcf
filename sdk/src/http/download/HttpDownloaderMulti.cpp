#include <corvane/http/download/HttpDownloaderMulti.h>

#include "download/OutputStreamNotifier.h"
#include "requests/RequestHeaders.h"

#include <corvane/http/downloader/HttpDownloaderImpl.h>
#include <corvane/http/resolve/HostResolver.h>
#include <corvane/http/stream/StatusCategory.h>
#include <corvane/http/text/HttpError.h>
#include <corvane/utils/Ascii.h>
#include <corvane/utils/Errors.h>
#include <corvane/utils/MakeSharedHelper.h>

#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/http/error.hpp>

namespace corvane::http {

using boost::system::error_code;
using downloader::DownloadResult;
namespace errc = boost::system::errc;
using ParseError = boost::beast::http::error;

namespace {

constexpr unsigned partialContent = 206;
constexpr unsigned rangeNotSatisfiable = 416;
/// A resource that changes more often than this during one download is not going to hold still.
constexpr int maxNewVersions = 3;
/// A date is a strong validator only if the resource had stood that long when the answer was made.
constexpr std::chrono::seconds strongDateAge{1};
/// A shorter tail of the resource goes with the range before it.
constexpr std::uint64_t minTailSize = 1024;
constexpr std::uint64_t enoughProgressBytes = 64 * 1024;
constexpr std::uint64_t enoughProgressPercent = 5;

std::string makeRangeValue(std::uint64_t first, std::uint64_t last)
{
    return "bytes=" + std::to_string(first) + '-' +
           (last == HttpDownloaderMulti::unbounded ? "" : std::to_string(last));
}

/// The lengths and offsets of an encoded response do not count the bytes that reach the output.
bool isEncoded(const HttpHeaders& headers)
{
    const std::string coding = headers.value("Content-Encoding");
    return !coding.empty() && !ascii::equalsIgnoreCase(coding, "identity");
}

/// The size in the "bytes */size" of an answer 416.
std::optional<std::uint64_t> sizeOfUnsatisfiedRange(const HttpHeaders& headers)
{
    const std::string value = headers.value("Content-Range");
    return ascii::parseInteger<std::uint64_t>(std::string_view(value).substr(value.rfind('/') + 1));
}

/// The server ended the connection before the answer was whole, be it with a FIN or a TLS goodbye: the bytes that came
/// are sound, and the rest can be asked for.
bool isCut(error_code ec)
{
    return ec == ParseError::partial_message || ec == ParseError::end_of_stream;
}

/// A failure that the next request would meet again: a message that is malformed or a body that does not decode, so
/// that what has been written cannot be trusted, a coding that cannot be undone, a body larger than any resource taken,
/// a chain of redirects without an end, or a redirect to a place that is not fetched from. Each of them is the
/// server's answer, not its silence.
bool isLastingFailure(error_code ec)
{
    const bool malformed = ec.category() == make_error_code(ParseError::bad_version).category() && !isCut(ec);
    return malformed || ec == make_error_code(errc::bad_address) || ec == boost::asio::error::no_protocol_option ||
           ec == error::body_too_large || ec == error::too_many_redirects || ec == error::insecure_redirect ||
           ec == error::refused_address;
}

/// No answer came: the host or the network is down, or the server keeps silent.
bool isUnanswered(error_code ec)
{
    namespace asio = boost::asio;
    for (const error_code code :
         {make_error_code(asio::error::timed_out), make_error_code(asio::error::connection_refused),
          make_error_code(asio::error::host_unreachable), make_error_code(asio::error::network_unreachable),
          make_error_code(asio::error::network_down), make_error_code(asio::error::host_not_found),
          make_error_code(asio::error::host_not_found_try_again)}) {
        if (ec == code)
            return true;
    }
    return false;
}

/// A body whose message says where it ends, rather than one that ends with the connection.
bool hasFramedBody(const HttpHeaders& headers)
{
    return GetContentLength(headers) || IsChunked(headers);
}

/// The answer's validator that may go into If-Range: a strong ETag, or a Last-Modified date older than the answer's
/// own Date by a second or more. A weak tag, or a date that the resource may have had twice, can stay the same while
/// the bytes change.
std::string strongValidatorOf(const HttpHeaders& headers)
{
    const std::string tag = headers.value("ETag");
    if (!tag.empty() && !tag.starts_with("W/"))
        return tag;
    std::string modified = headers.value("Last-Modified");
    const auto modifiedAt = ParseHttpDate(modified);
    const auto answeredAt = ParseHttpDate(headers.value("Date"));
    return modifiedAt && answeredAt && *answeredAt - *modifiedAt >= strongDateAge ? modified : std::string();
}

/// A part holds exactly the bytes of its range, which lies inside the resource.
bool agreesWithItsRange(const ContentRange& range, const HttpHeaders& headers)
{
    if (range.last < range.first || (range.total && range.last >= *range.total))
        return false;
    const std::optional<std::uint64_t> length = GetContentLength(headers);
    return !length || *length == range.last - range.first + 1;
}

/// The statuses with which a server asks to be left alone for a while.
bool isBusyAnswer(error_code ec)
{
    return ec == makeStatusError(429) || ec == makeStatusError(503);
}

std::string totalText(const ContentRange& range)
{
    return range.total ? std::to_string(*range.total) : "*";
}

} // namespace

std::shared_ptr<HttpDownloaderMulti> HttpDownloaderMulti::create(HttpApplicationContext context, std::string url,
                                                                 HttpCookies cookies, HttpHeaders headers,
                                                                 std::shared_ptr<OutputStream> target,
                                                                 EventCallback onEvent, ProgressCallback onProgress,
                                                                 std::uint64_t startPosition, std::uint64_t rangeSize)
{
    return create(std::move(context), std::move(url), std::move(cookies), std::move(headers), std::move(target),
                  std::move(onEvent), std::move(onProgress), nextDownloaderId(), startPosition, rangeSize);
}

std::shared_ptr<HttpDownloaderMulti> HttpDownloaderMulti::create(HttpApplicationContext context, std::string url,
                                                                 HttpCookies cookies, HttpHeaders headers,
                                                                 std::shared_ptr<OutputStream> target,
                                                                 EventCallback onEvent, ProgressCallback onProgress,
                                                                 std::uint64_t id, std::uint64_t startPosition,
                                                                 std::uint64_t rangeSize, ResponseCheck acceptsResponse)
{
    std::shared_ptr<HttpDownloaderMulti> downloader = std::make_shared<MakeSharedHelper<HttpDownloaderMulti>>(
        std::move(context), HttpSimpleRequest{std::move(url), std::move(cookies), std::move(headers)},
        std::move(onEvent), std::move(onProgress), std::move(acceptsResponse), id, startPosition, rangeSize);
    downloader->start(std::move(target));
    return downloader;
}

HttpDownloaderMulti::HttpDownloaderMulti(HttpApplicationContext context, HttpSimpleRequest request,
                                         EventCallback onEvent, ProgressCallback onProgress,
                                         ResponseCheck acceptsResponse, std::uint64_t id, std::uint64_t startPosition,
                                         std::uint64_t rangeSize)
    : m_context(std::move(context)),
      m_request(std::move(request)),
      m_onEvent(std::move(onEvent)),
      m_onProgress(std::move(onProgress)),
      m_acceptsResponse(std::move(acceptsResponse)),
      m_id(id),
      m_startPosition(startPosition),
      m_rangeSize(rangeSize),
      m_log("HttpDownloaderMulti", reinterpret_cast<const void*>(id)),
      m_token(std::make_shared<AsyncToken>()),
      m_busyTimer(m_context.executor())
{}

HttpDownloaderMulti::~HttpDownloaderMulti()
{
    HttpDownloaderMulti::cancel();
}

void HttpDownloaderMulti::pause()
{
    const std::lock_guard lock(m_token->mutex);
    m_log.trace("pause %1% downloader", m_child ? "with" : "without");
    m_paused = true;
    if (m_child)
        m_child->pause();
}

void HttpDownloaderMulti::resume()
{
    const std::lock_guard lock(m_token->mutex);
    m_log.trace("resume %1% downloader", m_child ? "with" : "without");
    m_paused = false;
    if (m_child)
        m_child->resume();
}

void HttpDownloaderMulti::cancel()
{
    const std::lock_guard lock(m_token->mutex);
    if (m_finished)
        return;
    m_token->canceled = true;
    // Empty when the destructor cancels, which stays silent.
    m_selfUntilFinished = weak_from_this().lock();
    m_log.trace("cancel %1% downloader", m_child ? "with" : "without");
    if (m_child)
        m_child->cancel();
    // The timer is the executor's alone; its wait then ends with the cancel.
    boost::asio::post(m_context.executor(), [weak = weak_from_this()] {
        if (const auto self = weak.lock())
            self->m_busyTimer.cancel();
    });
}

HttpHeaders HttpDownloaderMulti::responseHeaders()
{
    const std::lock_guard lock(m_token->mutex);
    return m_responseHeaders;
}

std::uint64_t HttpDownloaderMulti::enoughProgress(std::optional<std::uint64_t> totalSize)
{
    const std::uint64_t share = totalSize ? *totalSize / 100 * enoughProgressPercent : enoughProgressBytes;
    return std::max<std::uint64_t>(std::min(share, enoughProgressBytes), 1);
}

void HttpDownloaderMulti::start(std::shared_ptr<OutputStream> target)
{
    const std::lock_guard lock(m_token->mutex);
    m_output = std::make_shared<OutputStreamNotifier>(m_token, std::move(target), [weak = weak_from_this()] {
        if (const auto self = weak.lock())
            self->reportProgress();
    });
    forgetProgress();
    downloadRangeWhenDue(m_startPosition, lastOfRangeFrom(m_startPosition));
}

void HttpDownloaderMulti::downloadRangeWhenDue(std::uint64_t first, std::uint64_t last)
{
    const auto due = m_context.busyResources()->until(m_request.url);
    if (due <= std::chrono::steady_clock::now())
        return downloadRange(first, last);
    m_log.info("downloadRange: the server asked to be left alone for %1% ms more\t[%2%]",
               std::chrono::duration_cast<std::chrono::milliseconds>(due - std::chrono::steady_clock::now()).count(),
               m_request.url);
    m_busyTimer.expires_at(due);
    m_busyTimer.async_wait([weak = weak_from_this(), first, last](error_code) {
        const auto self = weak.lock();
        if (!self)
            return;
        const std::lock_guard lock(self->m_token->mutex);
        if (self->m_token->canceled)
            return self->notify(DownloadResult::Canceled);
        try {
            self->downloadRange(first, last);
        } catch (const std::exception& failure) {
            self->m_log.warning("downloadRange: %1%", failure.what());
            self->notify(DownloadResult::DownloadError);
        }
    });
}

/// A busy server's own word on how long to wait is kept within the settings' bounds: a short pause at least, where it
/// says nothing or "now", and never a day.
void HttpDownloaderMulti::noteBusyServer()
{
    const auto& settings = *m_context.settings();
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    const std::chrono::milliseconds asked = ParseRetryAfter(m_responseHeaders, now).value_or(std::chrono::seconds(0));
    const std::chrono::milliseconds pause = std::clamp(asked, settings.busyPause, settings.longestBusyPause);
    m_log.warning("onFinishEvent: the server is busy (Retry-After: %1%); it is left alone for %2% ms\t[%3%]",
                  m_responseHeaders.value("Retry-After"), pause.count(), m_request.url);
    m_context.busyResources()->note(m_request.url, std::chrono::steady_clock::now() + pause);
}

void HttpDownloaderMulti::downloadRange(std::uint64_t first, std::uint64_t last)
{
    m_log.trace("downloadRange %1%-%2%", first, last);
    m_rangeFirst = first;
    m_rangeLast = last;
    m_answer = Answer::Unusable;
    m_answered = false;

    HttpHeaders headers = assembleHeaders(m_context.headers(), m_context.sessionEmulator(), m_request);
    const bool wholeResource = std::exchange(m_wholeResourceNext, false);
    if ((first != 0 || last != unbounded) && !wholeResource) {
        headers.set("Range", makeRangeValue(first, last)).set("Accept-Encoding", "identity");
        // A server whose resource is no longer the version held then answers with all of the new one.
        if (!m_ifRange.empty())
            headers.set("If-Range", m_ifRange);
    }

    const auto onChildEvent = [weak = weak_from_this()](HttpDownloaderEvent::Event event, error_code ec) {
        const auto self = weak.lock();
        return self && self->onEvent(event, ec);
    };
    // The child is not told to stop after the range's length: a server that ignores the range sends everything from
    // the start, and stopping there would look like the end of the resource.
    const auto child = std::make_shared<HttpDownloaderImpl>(m_context.executor(), m_context.settings(), m_request.url,
                                                            m_output, onChildEvent, m_context.sessionEmulator(), m_id);
    child->addHeaders(headers);
    child->setBandwidth(m_context.bandwidth());
    const auto& settings = *m_context.settings();
    child->setSlowAnswerRule(settings.slowBytes, settings.slowWindow);
    child->setBodyLimit(settings.largestResource);
    if (m_paused)
        child->pause();
    m_child = child;
    child->start();
}

std::uint64_t HttpDownloaderMulti::lastOfRangeFrom(std::uint64_t first) const
{
    if (m_rangeSize >= unbounded - first)
        return unbounded;
    const std::uint64_t last = first + m_rangeSize;
    const bool nearEnd = m_totalSize && (last >= *m_totalSize || *m_totalSize - last <= minTailSize);
    return nearEnd ? *m_totalSize - 1 : last;
}

std::uint64_t HttpDownloaderMulti::position() const
{
    return m_startPosition + m_output->totalWritten();
}

bool HttpDownloaderMulti::onEvent(HttpDownloaderEvent::Event event, error_code ec)
{
    const std::lock_guard lock(m_token->mutex);
    if (m_token->canceled) {
        notify(DownloadResult::Canceled);
        return false;
    }

    m_log.trace("onEvent '%1%' %2%:%3%", toString(event), ec, ec.message());
    if (ec && ec != makeStatusError(partialContent) && ec != boost::asio::error::eof)
        logFailure(event, ec);

    switch (event) {
    case HttpDownloaderEvent::Open:
        return onOpenEvent(ec);
    case HttpDownloaderEvent::Download:
        notify(DownloadProgress::Download);
        break;
    case HttpDownloaderEvent::Pause:
        notify(DownloadProgress::Pause);
        break;
    case HttpDownloaderEvent::Redirect:
        m_answered = true;
        break;
    case HttpDownloaderEvent::Finish:
        onFinishEvent(ec);
        break;
    }
    return true;
}

void HttpDownloaderMulti::logFailure(HttpDownloaderEvent::Event event, error_code ec) const
{
    std::string details;
    if (ec == makeStatusError(rangeNotSatisfiable)) {
        details = safeFormat("\nstart pos: %1%; end pos %2%\n", m_rangeFirst, m_rangeLast);
        if (const auto& range = m_lastContentRange)
            details += safeFormat("last valid range: %1%-%2% / %3%", range->first, range->last, totalText(*range));
    }
    m_log.warning("HttpDownloaderMulti::onEvent: %1%: %2%(%3%)\t[%4%]%5%", toString(event), ec, ec.message(),
                  m_request.url, details);
}

bool HttpDownloaderMulti::onOpenEvent(error_code ec)
{
    // A failed connection opens with its error too, and without a status.
    m_answered = m_answered || !ec || isStatusError(ec);
    m_responseHeaders = m_child->responseHeaders();
    m_contentSize = GetContentLength(m_responseHeaders, unbounded);
    m_answer = judgeResponse(ec);
    if (m_answer == Answer::Unusable)
        return false;

    const bool part = m_answer == Answer::Part;
    const std::uint64_t answerStart = part ? m_lastContentRange->first : 0;
    m_output->skip(position() - answerStart);
    m_output->limit(part ? std::optional(m_lastContentRange->last - answerStart + 1) : std::nullopt);
    judgeHead();
    if (!std::exchange(m_announced, true))
        notify(DownloadProgress::Download);
    return true;
}

HttpDownloaderMulti::Answer HttpDownloaderMulti::judgeResponse(error_code ec)
{
    const auto range = ParseContentRange(m_responseHeaders);
    const ContentRange logged = range.value_or(ContentRange());
    m_log.trace("onDownloadEvent: <range: %1%-%2%(total: %3%, %4%) content size: %5%>", logged.first, logged.last,
                totalText(logged), range ? "valid" : "not valid", m_contentSize);
    if (range)
        m_lastContentRange = range;

    const bool encoded = isEncoded(m_responseHeaders);
    const Answer answer = !ec ? Answer::WholeResource : Answer::Part;
    if (answer == Answer::Part && (ec != makeStatusError(partialContent) || !range || encoded))
        return Answer::Unusable;
    if (answer == Answer::Part && !agreesWithItsRange(*range, m_responseHeaders)) {
        m_log.warning("judgeResponse: a part whose length is not its range's\t[%1%]", m_request.url);
        return Answer::Unusable;
    }

    const Version version{m_responseHeaders.value("ETag"), m_responseHeaders.value("Last-Modified")};
    const std::optional<std::uint64_t> totalSize = totalSizeOf(ec, encoded);
    if (exceedsLargestResource(totalSize)) {
        m_log.warning("judgeResponse: a resource of %1% bytes is larger than any taken\t[%2%]", *totalSize,
                      m_request.url);
        m_refused = true;
        return Answer::Unusable;
    }
    // Only a version known from an earlier answer can prove the bytes held: the first may come after a former run's.
    const bool versionKnown = m_version.has_value();
    if (!m_version)
        adoptVersion(version);
    else if (!isVersionHeld(version, totalSize))
        return startOver(answer, version, totalSize);
    if (!m_totalSize)
        m_totalSize = totalSize;
    // How far the output had come still counts as the mark that the next requests must pass to make progress.
    if (answer == Answer::WholeResource && position() != 0 && !(versionKnown && provesHeldBytes(totalSize)))
        return startOutputOver("a whole answer to a resume", true, totalSize) ? answer : Answer::Unusable;

    // What comes before the bytes held is skipped; a gap after them cannot be filled by this answer.
    if (answer == Answer::Part && range->first > position()) {
        m_wholeResourceNext = true;
        return Answer::Unusable;
    }
    return answer;
}

/// The size of the whole resource as the answer gives it, if it does.
std::optional<std::uint64_t> HttpDownloaderMulti::totalSizeOf(error_code ec, bool encoded) const
{
    if (ec)
        return m_lastContentRange ? m_lastContentRange->total : std::nullopt;
    return encoded ? std::nullopt : GetContentLength(m_responseHeaders);
}

/// False for an answer that names another version than the one whose bytes are held: the two cannot be joined. An
/// answer without a validator where the first had one may come from anything, and so does one of another size.
bool HttpDownloaderMulti::isVersionHeld(const Version& version, std::optional<std::uint64_t> totalSize) const
{
    const bool sameTag = version.entityTag == m_version->entityTag;
    const bool sameDate = !version.entityTag.empty() || version.lastModified == m_version->lastModified;
    const bool sameSize = !totalSize || !m_totalSize || totalSize == m_totalSize;
    return sameTag && sameDate && sameSize;
}

/// Drops the bytes of the old version. A whole answer is the new version's first request; a part of it is not used,
/// and the whole resource is asked for next.
HttpDownloaderMulti::Answer HttpDownloaderMulti::startOver(Answer answer, const Version& version,
                                                           std::optional<std::uint64_t> totalSize)
{
    if (!startOutputOver("another version of the resource", ++m_newVersions <= maxNewVersions, totalSize))
        return Answer::Unusable;
    adoptVersion(version);
    forgetProgress();
    if (answer == Answer::WholeResource)
        return answer;
    m_wholeResourceNext = true;
    return Answer::Unusable;
}

/// A whole answer to a request for the rest may be anything that the server gives instead, a login page as much as the
/// resource: only a strong validator, the one sent in If-Range, and the same length tell that it is the version held.
bool HttpDownloaderMulti::provesHeldBytes(std::optional<std::uint64_t> totalSize) const
{
    return !m_ifRange.empty() && strongValidatorOf(m_responseHeaders) == m_ifRange && totalSize &&
           totalSize == m_totalSize;
}

/// Starts the output over for the answer, of a resource of `totalSize`; false, with the answer refused, where that is
/// not `allowed` or the output cannot.
bool HttpDownloaderMulti::startOutputOver(const char* why, bool allowed, std::optional<std::uint64_t> totalSize)
{
    if (!allowed || !m_output->restart()) {
        m_log.warning("judgeResponse: %1%, and no way to start over\t[%2%]", why, m_request.url);
        m_refused = true;
        return false;
    }
    m_log.warning("judgeResponse: %1%: starting over\t[%2%]", why, m_request.url);
    m_startPosition = 0;
    m_rangeFirst = 0;
    m_totalSize = totalSize;
    return true;
}

bool HttpDownloaderMulti::exceedsLargestResource(std::optional<std::uint64_t> totalSize) const
{
    return totalSize && *totalSize > m_context.settings()->largestResource;
}

/// Every answer's own first bytes are judged before any of them reaches the output.
void HttpDownloaderMulti::judgeHead()
{
    if (!m_acceptsResponse)
        return;
    m_output->judgeHead(judgedHeadSize, [check = m_acceptsResponse, headers = m_responseHeaders](
                                            std::string_view head) { return check(headers, head); });
}

void HttpDownloaderMulti::adoptVersion(const Version& version)
{
    m_version = version;
    m_ifRange = strongValidatorOf(m_responseHeaders);
}

void HttpDownloaderMulti::onFinishEvent(error_code ec)
{
    m_log.trace("onFinishEvent: <stream written bytes: %1%, downloaded bytes: %2%, errors count: %3%, eof: %4%, "
                "canceled: %5%, ec: %6%, %7%>",
                m_output->totalWritten(), m_rangeFirst - m_startPosition, m_failuresInARow,
                ec == boost::asio::error::eof ? "true" : "false", m_token->canceled ? "true" : "false", ec,
                ec.message());
    // The end of a body releases its head, so one still held came short of the judged size on an answer cut off:
    // nothing of it was written, and the next request asks for it again.
    if (m_output->dropUndecidedHead()) {
        m_log.warning("onFinishEvent: the answer ended before its first %1% bytes could be judged\t[%2%]",
                      judgedHeadSize, m_request.url);
        m_answer = Answer::Unusable;
    }
    if (m_output->hasRefusedHead()) {
        m_log.warning("onFinishEvent: the answer was refused (Content-Type: %1%)\t[%2%]",
                      m_responseHeaders.value("Content-Type"), m_request.url);
        m_refused = true;
        m_answer = Answer::Unusable;
    }
    if (m_output->hasOverrun())
        dropOverrunPart();
    noteProgress(ec);
    if (isBusyAnswer(ec))
        noteBusyServer();

    if (const auto event = outcome(ec))
        notify(*event);
    else
        downloadRest();
}

/// A part whose body ran past its range may be off anywhere, and its bytes have been passed on: the output starts
/// over, with the whole resource next, or the download fails if it cannot.
void HttpDownloaderMulti::dropOverrunPart()
{
    m_answer = Answer::Unusable;
    if (!m_output->restart()) {
        m_log.warning("onFinishEvent: a part longer than its range, and no way to start over\t[%1%]", m_request.url);
        m_refused = true;
        return;
    }
    m_log.warning("onFinishEvent: a part longer than its range: starting over\t[%1%]", m_request.url);
    m_startPosition = 0;
    m_wholeResourceNext = true;
    forgetProgress();
}

/// Progress is a byte beyond the furthest reached before. A slow answer counts as none, whatever it brought: it would
/// hold the download for hours.
void HttpDownloaderMulti::noteProgress(error_code ec)
{
    const bool progress = position() > m_furthest && ec != error::slow_answer;
    m_furthest = std::max(m_furthest, position());
    m_failuresInARow = progress ? 0 : m_failuresInARow + 1;
    m_unansweredInARow = !progress && !m_answered && isUnanswered(ec) ? m_unansweredInARow + 1 : 0;

    m_recentFurthest.push_back(m_furthest);
    if (m_recentFurthest.size() > progressWindow + 1)
        m_recentFurthest.pop_front();
    m_stuck = m_recentFurthest.size() > progressWindow &&
              m_recentFurthest.back() - m_recentFurthest.front() < enoughProgress(m_totalSize);
}

/// For a new start of the output: what came before was of no use.
void HttpDownloaderMulti::forgetProgress()
{
    m_furthest = position();
    m_recentFurthest = {m_furthest};
}

/// Nothing if the download goes on with another request.
std::optional<DownloadFileEvent> HttpDownloaderMulti::outcome(error_code ec) const
{
    if (ec == boost::asio::error::operation_aborted)
        return DownloadResult::Canceled;
    // A refused answer fails writes that come after it, which are not the output's fault.
    if (m_refused)
        return DownloadResult::DownloadError;
    if (ec == make_error_code(errc::io_error) || ec == errors::kv_errc::file_write_failed)
        return DownloadResult::FileError;
    if (ec == errors::kv_errc::not_enough_space)
        return DownloadResult::NotEnoughSpace;
    if (ec == makeStatusError(rangeNotSatisfiable))
        return holdsWholeResource() ? DownloadResult::Success : DownloadResult::DownloadError;
    // The proxy wants a login that it has not been given: no other request would fare better.
    if (ec == error::proxy_login_required)
        return DownloadResult::NetworkError;
    if (isLastingFailure(ec))
        return DownloadResult::DownloadError;
    if (isComplete(ec))
        return DownloadResult::Success;
    if ((ec == error::slow_answer || isBusyAnswer(ec)) && m_context.settings()->slowAnswerEnds)
        return DownloadResult::SlowAnswer;
    const int attempts = m_context.settings()->attemptsInARow;
    if (m_failuresInARow >= attempts && m_unansweredInARow == m_failuresInARow)
        return isLookupFailure(ec) ? DownloadResult::HostLookupError : DownloadResult::NetworkError;
    if (m_failuresInARow >= attempts || (m_totalSize && position() > *m_totalSize))
        return DownloadResult::DownloadError;
    if (m_stuck) {
        m_log.warning("outcome: %1% requests brought %2% bytes, too few to go on\t[%3%]", progressWindow,
                      m_recentFurthest.back() - m_recentFurthest.front(), m_request.url);
        return DownloadResult::DownloadError;
    }
    return std::nullopt;
}

bool HttpDownloaderMulti::isComplete(error_code ec) const
{
    if (m_answer == Answer::Unusable)
        return false;
    if (m_totalSize)
        return position() == *m_totalSize;
    return endsTheResource(ec);
}

/// Without a size, a part or a body that ended with the connection may stop anywhere: the next request, for the byte
/// after it, tells. Only a whole answer whose message marks its own end, or one that ran exactly to the bytes held
/// without adding any, shows where the resource ends.
bool HttpDownloaderMulti::endsTheResource(error_code ec) const
{
    if (m_answer != Answer::WholeResource || ec != boost::asio::error::eof || m_output->isSkipping())
        return false;
    const bool repeated = m_rangeFirst != 0 && position() == m_rangeFirst;
    return hasFramedBody(m_responseHeaders) || repeated;
}

/// For a server that says there is nothing at the position asked for.
bool HttpDownloaderMulti::holdsWholeResource() const
{
    const std::uint64_t held = position();
    return held != 0 && m_totalSize.value_or(held) == held &&
           sizeOfUnsatisfiedRange(m_responseHeaders).value_or(held) == held;
}

void HttpDownloaderMulti::downloadRest()
{
    const std::uint64_t next = position();
    const std::uint64_t last = lastOfRangeFrom(next);
    const bool lastRangeSeen = m_lastContentRange && m_lastContentRange->last + 1 == m_lastContentRange->total;
    m_log.trace("onFinishEvent: <start position: %1% end position: %2% total size: %3% last read: %4%>", next, last,
                m_totalSize.value_or(0), lastRangeSeen ? "true" : "false");
    try {
        downloadRangeWhenDue(next, last);
    } catch (const std::exception& failure) {
        m_log.warning("downloadRange: %1%", failure.what());
        notify(DownloadResult::DownloadError);
    }
}

void HttpDownloaderMulti::notify(DownloadFileEvent event)
{
    if (m_finished)
        return;
    m_finished = event.end().has_value();
    if (event == DownloadResult::Success)
        reportProgress();
    // The child's event that brought this holds the download until it has been handled.
    if (m_finished)
        m_selfUntilFinished.reset();
    if (m_onEvent)
        m_onEvent(event);
}

void HttpDownloaderMulti::reportProgress() const
{
    // A failing progress display must cost the owner neither the file nor the last event.
    try {
        if (m_onProgress)
            m_onProgress(position(), m_contentSize);
    } catch (const std::exception& failure) {
        m_log.warning("reportProgress: %1%", failure.what());
    }
}

} // namespace corvane::http
