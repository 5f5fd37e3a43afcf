#include <corvane/http/downloader/HttpDownloaderImpl.h>

#include "downloader/RedirectCredentials.h"
#include "stream/DownloadStream.h"
#include "stream/decoding/PipelineStreamImpl.h"

#include <corvane/http/context/HttpBandwidth.h>
#include <corvane/http/context/HttpConnectionSettings.h>
#include <corvane/http/text/HeaderHelpers.h>
#include <corvane/http/text/HttpError.h>
#include <corvane/http/url/Url.h>
#include <corvane/utils/Ascii.h>
#include <corvane/utils/Errors.h>

#include <boost/asio/post.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/exception/diagnostic_information.hpp>

namespace corvane::http {

namespace {

namespace asio = boost::asio;
namespace errc = boost::system::errc;
using Event = HttpDownloaderEvent;

// Both kinds of retry add to one count.
constexpr int maxRetriesAfterSystemTimeout = 2;
constexpr int maxRetriesAfterUnexpectedRecord = 15;
constexpr std::chrono::milliseconds unexpectedRecordDelay{500};
constexpr std::size_t smallestRead = 512;
constexpr auto never = std::chrono::steady_clock::time_point::max();
/// A body that would take longer at the slow answer's pace has no deadline of its own.
constexpr double longestBodySeconds = 1e9;

bool isUnexpectedRecord(boost::system::error_code ec)
{
    return ec.category() == asio::error::get_ssl_category() &&
           ERR_GET_REASON(static_cast<unsigned>(ec.value())) == SSL_R_UNEXPECTED_RECORD;
}

} // namespace

HttpDownloaderImpl::HttpDownloaderImpl(asio::any_io_executor executor, std::shared_ptr<HttpConnectionSettings> settings,
                                       std::string url, std::shared_ptr<OutputStream> output, Event::Callback callback,
                                       std::shared_ptr<HttpSessionEmulator> sessionEmulator, std::uint64_t tag)
    : m_executor(std::move(executor)),
      m_settings(std::move(settings)),
      m_url(std::move(url)),
      m_sessionEmulator(std::move(sessionEmulator)),
      m_logTag(reinterpret_cast<const void*>(tag)),
      m_log("HttpDownloaderImpl", m_logTag),
      m_request(std::make_unique<DownloadStream>(m_executor, StreamOptions(), m_logTag)),
      m_callback(std::move(callback)),
      m_output(std::move(output)),
      m_timeoutTimer(m_executor, never),
      m_delayTimer(m_executor)
{
    m_request->readProxySettings(m_settings->proxy());
    m_request->setOption(option::maxRedirects, m_settings->maxRedirects);
    setAddressRule(m_settings->addressRule);
}

HttpDownloaderImpl::~HttpDownloaderImpl() = default;

void HttpDownloaderImpl::setMethod(boost::beast::http::verb method)
{
    m_request->setOption(option::method, static_cast<int>(method));
}

void HttpDownloaderImpl::setAddressRule(AddressRule rule)
{
    m_request->setOption(option::addressRule, static_cast<int>(rule));
}

void HttpDownloaderImpl::setHttpVersion(int version)
{
    m_request->setOption(option::version, version);
}

void HttpDownloaderImpl::setContent(const std::string& body)
{
    m_request->setOption(option::content, body);
}

void HttpDownloaderImpl::setOption(const std::string& key, const std::string& value)
{
    m_request->setOption(key, value);
}

void HttpDownloaderImpl::addHeaders(const HttpHeaders& headers)
{
    for (const auto& [name, value] : headers)
        m_request->addHeader(name, value);
}

void HttpDownloaderImpl::setBandwidth(std::shared_ptr<HttpBandwidth> bandwidth)
{
    m_bandwidth = std::move(bandwidth);
}

void HttpDownloaderImpl::setBodyLimit(std::uint64_t bytes)
{
    m_bodyLimit = bytes;
}

void HttpDownloaderImpl::setAttemptTimeout(std::chrono::milliseconds timeout)
{
    m_attemptTimeout = timeout;
}

void HttpDownloaderImpl::setSlowAnswerRule(std::uint64_t bytes, std::chrono::milliseconds window)
{
    m_slowAnswerRule = SlowAnswerRule{bytes, window};
}

void HttpDownloaderImpl::start()
{
    const auto self = shared_from_this();
    if (!m_started.exchange(true))
        asio::post(m_executor, [self] { self->open(); });
}

void HttpDownloaderImpl::pause()
{
    m_log.info("pause");
    m_paused = true;
}

void HttpDownloaderImpl::resume()
{
    if (!m_paused.exchange(false))
        return;
    m_log.info("resume");
    post(&HttpDownloaderImpl::handleResume);
}

void HttpDownloaderImpl::cancel()
{
    m_log.info("cancel");
    m_canceled = true;
    post(&HttpDownloaderImpl::handleCancel);
}

HttpHeaders HttpDownloaderImpl::responseHeaders()
{
    return m_stream ? m_stream->response() : HttpHeaders();
}

std::string HttpDownloaderImpl::responseUrl() const
{
    return m_stream ? m_stream->url() : m_url;
}

void HttpDownloaderImpl::open()
{
    m_log.info("Start http downloader %1%", m_url);
    if (finishIfCanceled())
        return;
    if (!Url(m_url).parsed())
        return notifyFinish(make_error_code(errc::invalid_argument));

    if (m_attemptTimeout)
        m_attemptDeadline = Clock::now() + *m_attemptTimeout;
    m_opening = true;
    m_redirected = false;
    startHopWindow();
    setDeadline(Clock::now() + m_settings->startTimeout);
    if (!waitForProxy())
        connect();
}

// The deadline's timer holds the download meanwhile, so the settings hold it weakly: a download that is dropped at
// the end of the program waits for nobody.
bool HttpDownloaderImpl::waitForProxy()
{
    m_proxyWait = m_settings->whenProxyComplete([weak = weak_from_this()] {
        if (const auto self = weak.lock())
            self->post(&HttpDownloaderImpl::handleProxyComplete);
    });
    if (m_proxyWait)
        m_log.info("waiting for the proxy's settings to be complete");
    return m_proxyWait != nullptr;
}

void HttpDownloaderImpl::handleProxyComplete()
{
    // Only the first of several completions counts.
    if (!std::exchange(m_proxyWait, nullptr) || finishIfCanceled())
        return;
    m_request->readProxySettings(m_settings->proxy());
    connect();
}

void HttpDownloaderImpl::connect()
{
    m_stream = std::make_shared<DownloadStream>(m_executor, m_request->options(), m_logTag);
    // The stream calls this only while it opens, and the open's completion holds the downloader.
    m_stream->setRedirectHandler(std::bind_front(&HttpDownloaderImpl::handleRedirect, this));
    m_stream->asyncOpen(m_url, std::bind_front(&HttpDownloaderImpl::handleOpen, shared_from_this()));
}

void HttpDownloaderImpl::handleOpen(error_code ec)
{
    m_log.trace("handleOpen %1%:%2%", ec, ec.message());
    if (finishIfCanceled())
        return;
    m_opening = false;
    m_slowWindowEnd = never;
    setDeadline(never);
    if (retryOpen(ec))
        return;

    // Only a response can be accepted in spite of its error: a connection that failed has no body.
    if (!notify(Event::Open, ec) || !m_stream->isOpen())
        return notifyFinish(ec);
    if (m_stream->options().get(option::interruptOnHeaders, false))
        return notifyFinish(asio::error::eof);
    beginBody();
}

bool HttpDownloaderImpl::retryOpen(error_code ec)
{
    if (ec == asio::error::timed_out) {
        m_log.warning("handleOpen: %1%:%2%", ec, ec.message());
        if (++m_retryCount > maxRetriesAfterSystemTimeout)
            return false;
        open();
        return true;
    }
    if (isUnexpectedRecord(ec) && ++m_retryCount <= maxRetriesAfterUnexpectedRecord) {
        runAfter(unexpectedRecordDelay, [this] {
            m_log.warning("handleOpen: SSL 0x140940f5 RETRY");
            open();
        });
        return true;
    }
    return false;
}

bool HttpDownloaderImpl::handleRedirect(const std::string& from, const std::string& to)
{
    m_log.trace("handleRedirect %1% -> %2%", from, to);
    const bool approved = !m_canceled && notify(Event::Redirect);
    updateCredentials(*m_stream, m_sessionEmulator.get(), from, to);
    m_redirected = true;
    startHopWindow();
    return approved && !m_canceled;
}

void HttpDownloaderImpl::beginBody()
{
    // Even an unencoded body goes through a pipeline, whose close() leaves the owner's output open. No coding is ever
    // passed on undone: the bytes would be the file's in size only.
    if (m_output)
        m_output = detail::PipelineStreamImpl::makeDecoderChain(responseHeaders(), m_output);
    if (!m_output) {
        m_log.warning("beginBody: no way to undo the codings '%1%' then '%2%'",
                      responseHeaders().value("Content-Encoding"), responseHeaders().value("Transfer-Encoding"));
        return notifyFinish(asio::error::no_protocol_option);
    }

    m_expectsBody = methodOf(m_stream->options()) != boost::beast::http::verb::head;
    m_rangeLength = m_stream->options().get<std::int64_t>(option::interruptOnFinishRange, 0);
    startSlowWindow();
    startBodyDeadline();
    handleRead({});
}

void HttpDownloaderImpl::handleRead(Piece piece)
{
    if (m_log.isEnabled(Severity::Trace))
        m_log.trace("handleRead length=%1%, %2%:%3%", piece.length, piece.ec, piece.ec.message());
    m_reading = false;
    if (finishIfCanceled())
        return;
    setDeadline(never);
    if (m_timedOut)
        piece.ec = std::exchange(m_timedOut, {});
    if (m_paused && piece.ec != asio::error::timed_out && piece.ec != error::slow_answer)
        return hold(piece);
    if (!m_expectsBody)
        return notifyFinish({});
    if (const error_code result = consume(piece))
        return notifyFinish(result);
    m_slowWindowBytes += piece.length;

    if (m_bandwidth) {
        m_bandwidth->addEvent(piece.length);
        if (m_bandwidth->isLimitReached()) {
            m_slowWindowHeldBack = true;
            putBodyDeadlineOff(m_settings->limitWait);
            return runAfter(m_settings->limitWait, [this] { handleRead({}); });
        }
    }
    if (m_rangeLength > 0 && m_bytesWritten >= m_rangeLength)
        return notifyFinish(asio::error::eof);
    readNext();
}

void HttpDownloaderImpl::hold(Piece piece)
{
    m_heldSince = Clock::now();
    if (notify(Event::Pause))
        m_heldPiece = piece;
    else
        notifyFinish({});
}

void HttpDownloaderImpl::handleResume()
{
    m_log.trace("handleResume");
    if (finishIfCanceled() || !m_heldPiece)
        return;
    if (notify(Event::Download)) {
        putBodyDeadlineOff(Clock::now() - m_heldSince);
        startSlowWindow();
        handleRead(*std::exchange(m_heldPiece, std::nullopt));
    } else
        notifyFinish({});
}

// The code with which the piece finishes the download, or success if more is to come. The bytes that came with a
// failure are written first: a cut or a time-out ends them, but they are sound as far as they go.
boost::system::error_code HttpDownloaderImpl::consume(Piece piece)
try {
    if (const error_code failure = store(piece))
        return failure;
    if (piece.ec == asio::error::eof) {
        const error_code failure = m_output->close();
        return failure ? failure : piece.ec;
    }
    if (piece.ec && piece.ec != boost::beast::http::error::need_buffer) {
        m_log.warning("handleRead: %1%:%2% after %3% bytes", piece.ec, piece.ec.message(), piece.length);
        return piece.ec;
    }
    return {};
} catch (const errors::invalid_operation&) {
    m_log.warning("handleRead: %1%", boost::current_exception_diagnostic_information());
    return errors::kv_errc::file_write_failed;
} catch (...) {
    m_log.warning("handleRead: %1%", boost::current_exception_diagnostic_information());
    return make_error_code(errc::bad_address);
}

boost::system::error_code HttpDownloaderImpl::store(Piece piece)
{
    // The end of an empty body is written too: it makes the owner's file.
    if (piece.length == 0 && piece.ec != asio::error::eof)
        return {};
    if (piece.length > m_bodyLimit - static_cast<std::uint64_t>(m_bytesWritten)) {
        m_log.warning("handleRead: the body passes the limit of %1% bytes", m_bodyLimit);
        return error::body_too_large;
    }
    if (m_output->write(piece.length, m_buffer.data()) != piece.length) {
        // The output tells why it took less: a full disk, a failed write, or an answer that it refused.
        const error_code cause = m_output->flush();
        return cause ? cause : errors::kv_errc::not_enough_space;
    }
    m_bytesWritten += static_cast<std::int64_t>(piece.length);
    return {};
}

void HttpDownloaderImpl::readNext()
{
    m_reading = true;
    setDeadline(Clock::now() + m_settings->readTimeout);
    m_stream->asyncReadSome(asio::buffer(m_buffer, readChunkSize()),
                            [self = shared_from_this()](error_code ec, std::size_t length) {
                                self->handleRead({ec, length});
                            });
}

// Under a limit, a read asks for what the limit allows in a tenth of a second.
std::size_t HttpDownloaderImpl::readChunkSize() const
{
    if (!m_bandwidth)
        return bufferSize;
    const double bytes = m_bandwidth->limit() / CHAR_BIT / 10;
    return bytes >= 0 && bytes < bufferSize ? std::max(static_cast<std::size_t>(bytes), smallestRead) : bufferSize;
}

// Every read puts the deadline off, and setting a timer costs a system call. So the timer is left to expire early, and
// handleTimeout() then waits for the rest.
void HttpDownloaderImpl::setDeadline(Clock::time_point deadline)
{
    m_waitDeadline = deadline;
    m_deadline = earliestDeadline();
    if (m_deadline < m_timeoutTimer.expiry())
        waitForDeadline();
}

// Nothing runs out while nothing is awaited, as in a pause; the attempt's deadline and the slow answer's window come
// back with the next wait.
std::chrono::steady_clock::time_point HttpDownloaderImpl::earliestDeadline() const
{
    return m_waitDeadline == never ? never
                                   : std::min({m_waitDeadline, m_attemptDeadline, m_slowWindowEnd, m_bodyDeadline});
}

void HttpDownloaderImpl::waitForDeadline()
{
    m_timeoutTimer.expires_at(m_deadline);
    m_timeoutTimer.async_wait([self = shared_from_this()](error_code ec) {
        if (!ec)
            self->handleTimeout();
    });
}

void HttpDownloaderImpl::handleTimeout()
{
    if (finishIfCanceled())
        return;
    const Clock::time_point now = Clock::now();
    if (now < m_deadline)
        return waitForDeadline();
    if (m_opening)
        return handleOpenTimeout(now);
    const bool slow = now < std::min(m_waitDeadline, m_attemptDeadline);
    const bool late = slow && now >= m_bodyDeadline;
    if (slow && !late && isSlowWindowPassed()) {
        startSlowWindow();
        m_deadline = earliestDeadline();
        return waitForDeadline();
    }
    if (late)
        m_log.warning("handleTimeout: %1% of %2% bytes by the body's deadline, too slow", m_bytesWritten,
                      GetContentLength(responseHeaders()).value_or(0));
    else if (slow)
        m_log.warning("handleTimeout: %1% bytes in %2% ms, too slow", m_slowWindowBytes,
                      m_slowAnswerRule->window.count());
    m_log.trace("handleTimeout");
    const error_code code = slow ? make_error_code(error::slow_answer) : make_error_code(asio::error::timed_out);
    // A read fills the buffer until it is full, so the one under way may hold bytes already. Closing the stream ends
    // it, and its completion writes them.
    if (m_reading) {
        m_timedOut = code;
        return m_stream->close();
    }
    notifyFinish(code);
}

// Each hop has a window of its own: the next server has not been asked before the redirect.
void HttpDownloaderImpl::startHopWindow()
{
    if (m_slowAnswerRule)
        m_slowWindowEnd = Clock::now() + m_slowAnswerRule->window;
}

void HttpDownloaderImpl::handleOpenTimeout(Clock::time_point now)
{
    const bool answered = m_slowAnswerRule && (m_redirected || (m_stream && m_stream->hasAnswerBegun()));
    if (!answered && now < std::min(m_waitDeadline, m_attemptDeadline)) {
        startHopWindow();
        m_deadline = earliestDeadline();
        return waitForDeadline();
    }
    if (answered)
        m_log.warning("handleTimeout: the answer has not reached its body within %1% ms of its hop, too slow",
                      m_slowAnswerRule->window.count());
    notifyFinish(answered ? make_error_code(error::slow_answer) : make_error_code(asio::error::timed_out));
}

void HttpDownloaderImpl::startSlowWindow()
{
    if (!m_slowAnswerRule)
        return;
    m_slowWindowEnd = Clock::now() + m_slowAnswerRule->window;
    m_slowWindowBytes = 0;
    m_slowWindowHeldBack = false;
}

// Windows that each bring just enough still end the body by its length at that pace; a pause restarts the window, and
// a window that the bandwidth limit held back passes whatever it brought, so neither may put off the whole body.
void HttpDownloaderImpl::startBodyDeadline()
{
    const std::optional<std::uint64_t> length = GetContentLength(responseHeaders());
    if (!m_slowAnswerRule || !length || m_slowAnswerRule->bytes == 0)
        return;
    const std::chrono::duration<double> window = m_slowAnswerRule->window;
    const double seconds = window.count() * (1 + static_cast<double>(*length) / m_slowAnswerRule->bytes);
    if (seconds < longestBodySeconds)
        m_bodyDeadline =
            Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

/// Time in which the body was not read, for the user's sake, does not count against its deadline.
void HttpDownloaderImpl::putBodyDeadlineOff(Clock::duration delay)
{
    if (m_bodyDeadline != never)
        m_bodyDeadline += delay;
}

bool HttpDownloaderImpl::isSlowWindowPassed() const
{
    return m_slowWindowHeldBack || m_slowWindowBytes >= m_slowAnswerRule->bytes;
}

void HttpDownloaderImpl::handleCancel()
{
    m_log.trace("handleCancel");
    finishIfCanceled();
}

// Other threads reach the download only this way: the socket and the timers are the executor's alone.
void HttpDownloaderImpl::post(void (HttpDownloaderImpl::*handler)())
{
    if (m_started && !m_finished)
        asio::post(m_executor, std::bind_front(handler, shared_from_this()));
}

void HttpDownloaderImpl::runAfter(Clock::duration delay, std::function<void()> step)
{
    m_delayTimer.expires_after(delay);
    m_delayTimer.async_wait([self = shared_from_this(), step = std::move(step)](error_code ec) {
        if (!ec)
            step();
    });
}

// True when the download is over, by now or before: what was pending at the finish still completes afterwards.
bool HttpDownloaderImpl::finishIfCanceled()
{
    if (m_canceled && !m_finished)
        notifyFinish(asio::error::operation_aborted);
    return m_finished;
}

bool HttpDownloaderImpl::notify(Event::Event event, error_code ec)
{
    if (!m_callback) {
        m_log.warning("Try to call notification function after finish");
        return true;
    }
    try {
        return m_callback(event, ec);
    } catch (...) {
        m_log.warning("doEventNotify: %1%", boost::current_exception_diagnostic_information());
        return true;
    }
}

void HttpDownloaderImpl::notifyFinish(error_code ec)
{
    m_finished = true;
    m_log.trace("close");
    m_proxyWait.reset();
    if (m_stream)
        m_stream->close();
    m_timeoutTimer.cancel();
    m_delayTimer.cancel();

    notify(Event::Finish, ec);
    m_callback = nullptr;
}

} // namespace corvane::http
