/*
 * Gets a text from an https address or a local file and hands it to the caller's callback. `load`
 * enters `tryLoad` on the working strand, which sends an HTTP request or goes on to `tryReading`;
 * a failed attempt returns through `retryLater` to `tryLoad` with one attempt fewer. The count
 * travels as an argument, so two loads share only the source, the timings and the cancel flag.
 * Handlers hold the loader weakly, so once it is destroyed or cancelled a late result is dropped
 * and the callback is not called.
 */
#include "context/ApplicationSettingsLoader.h"

#include "CoreSupport.h"

#include <corvane/Addresses.h>
#include <corvane/downloader/ApplicationContextSettings.h>
#include <corvane/http/context/AsyncContextBinder.h>
#include <corvane/http/requests/AsyncHttpRequestPerform.h>
#include <corvane/http/url/UrlText.h>
#include <corvane/utils/GivenFile.h>

#include <boost/algorithm/string/predicate.hpp>
#include <boost/algorithm/string/replace.hpp>
#include <boost/asio/steady_timer.hpp>

#include <cstring>
#include <limits>

namespace corvane::dravelin {
namespace {

// Counts the first attempt too, so a load waits for the retry delay at most twice.
constexpr int maxAttempts = 3;
constexpr char fileScheme[] = "file://";

/// The settings can replace the scripts that run in the user's logged-in pages, so nobody on the way may alter them.
bool isTrusted(const std::string& url)
{
    return boost::istarts_with(url, "https://");
}

bool leadsToTrusted(const std::string& url, const http::HttpHeaders& redirect)
{
    return isTrusted(http::BuildUrlFromHref(url, redirect.value("Location")));
}

/// A file URL's path, whose escapes stand for the bytes of the file's name.
std::filesystem::path pathOfFileUrl(const std::string& url)
{
    // Unlike in a query, "+" stands for itself.
    return http::UrlDecode(boost::algorithm::replace_all_copy(url.substr(std::strlen(fileScheme)), "+", "%2B"));
}

/// Where the settings are; neither part is set when there is nothing to fetch.
ApplicationSettingsLoader::Source settingsSource(const std::string& location)
{
    // As long as no maker domain is set, the default location counts as an empty one and costs no
    // attempts; a location of the user's own is still used.
    const bool isUnreachableDefault =
        !addresses::makerDomainIsSet && location == ApplicationContextSettings::defaultSettingsLocation();
    if (location.empty() || isUnreachableDefault)
        return {};
    if (isTrusted(location))
        return {.url = location};
    if (location.starts_with(fileScheme))
        return {.file = pathOfFileUrl(location)};
    if (location.find("://") != std::string::npos) {
        coreLogger("ApplicationSettingsLoader").error("'%1%' is neither an https URL nor a file", location);
        return {};
    }
    // Made absolute once, so that a later change of the working directory does not lead the
    // retries to another file.
    return {.file = std::filesystem::absolute(location)};
}

} // namespace

ApplicationSettingsLoader::ApplicationSettingsLoader(const std::string& location,
                                                     std::weak_ptr<AsyncContext> asyncContext,
                                                     std::chrono::milliseconds retryDelay,
                                                     std::chrono::milliseconds attemptTimeout)
    : m_source(settingsSource(location)),
      m_asyncContext(std::move(asyncContext)),
      m_retryDelay(retryDelay),
      m_attemptTimeout(attemptTimeout)
{
    // Tested only at the start: the context is held weakly and may go at a later time, so the
    // steps below lock it anew and end without an answer if it has gone.
    if (m_asyncContext.expired())
        throw std::runtime_error("Cannot create ApplicationSettingsLoader without async context");
}

void ApplicationSettingsLoader::load(Callback callback)
{
    AsyncContextBinder(m_asyncContext, [weak = weak_from_this(), callback = std::move(callback)] {
        // With no attempts left from the start, an empty source gets its empty text from the same
        // branch of `tryLoad` that handles a count of zero.
        if (const auto self = weak.lock())
            self->tryLoad(callback, self->m_source.isEmpty() ? 0 : maxAttempts);
    })();
}

void ApplicationSettingsLoader::cancel()
{
    // Only a flag, which is never set back: a request, a read or a delay under way runs on, and
    // its handler finds the flag when it ends.
    m_cancelled = true;
}

void ApplicationSettingsLoader::tryLoad(const Callback& callback, int attemptsLeft)
{
    const auto asyncContext = m_asyncContext.lock();
    // Asked before the count, so that a cancelled load does not give even the empty answer.
    if (!asyncContext || m_cancelled)
        return;
    if (attemptsLeft == 0)
        return callback({});
    if (!m_source.file.empty())
        return tryReading(callback, attemptsLeft);

    // A copy with the present proxy but less patience, which the handler keeps alive.
    const auto httpContext = std::make_shared<http::HttpApplicationContext>(asyncContext->getHttpContext());
    httpContext->settings()->startTimeout = m_attemptTimeout;
    httpContext->settings()->readTimeout = m_attemptTimeout;
    httpContext->settings()->answerTimeout = m_attemptTimeout;

    const auto onResponse = [weak = weak_from_this(), httpContext, callback, attemptsLeft](auto response) {
        const auto self = weak.lock();
        if (!self || self->m_cancelled)
            return;
        // Attempts count down 3, 2, 1: a failure at 3 or 2 is tried again, and one at 1 answers
        // with an empty text. Only `response.error` decides, so an empty body without an error is
        // an answer and is not retried.
        if (!response.error)
            callback(std::move(response.body));
        else if (attemptsLeft == 1)
            callback({});
        else
            self->retryLater(callback, attemptsLeft - 1);
    };
    AsyncHttpRequestPerform::create(asyncContext, *httpContext, leadsToTrusted)
        ->perform({.url = m_source.url}, onResponse, /*interruptOnHeaders=*/false);
}

void ApplicationSettingsLoader::tryReading(const Callback& callback, int attemptsLeft)
{
    const auto asyncContext = m_asyncContext.lock();
    if (!asyncContext)
        return;

    // The file may be on a share that has stopped answering: its read is given up after the attempt's time, and
    // neither a cancel nor the end of the core waits for it. Both ends are handled on the working strand.
    struct Attempt
    {
        // The time runs from the construction, which is before the read is asked for.
        Attempt(const boost::asio::any_io_executor& strand, std::chrono::milliseconds timeout) : timer(strand, timeout)
        {}

        boost::asio::steady_timer timer;
        // Needs no lock, since the timeout and the result of the read are both handled on the
        // strand.
        bool ended = false;
    };
    const auto attempt = std::make_shared<Attempt>(asyncContext->getWorkingService(), m_attemptTimeout);
    const auto end = [weak = weak_from_this(), callback, attemptsLeft, attempt](std::optional<std::string> text) {
        // Lets only the first end through. A read that answers after the timeout is dropped here,
        // so one attempt leads to one answer or one retry, never to both.
        if (std::exchange(attempt->ended, true))
            return;
        // The pending wait holds `end`, which holds the attempt that owns the timer. Cancelling
        // completes the wait, so that they are let go now and not when the time is up.
        attempt->timer.cancel();
        const auto self = weak.lock();
        if (!self || self->m_cancelled)
            return;
        // The optional tells a failure from an empty file: a file that was read and has no bytes
        // is an answer and ends the load.
        if (text)
            callback(std::move(*text));
        else if (attemptsLeft == 1)
            callback({});
        else
            self->retryLater(callback, attemptsLeft - 1);
    };

    const std::string path = m_source.file.string();
    attempt->timer.async_wait([end, path](boost::system::error_code error) {
        // The wait was cancelled by `end`, so the attempt is over already.
        if (error)
            return;
        coreLogger("ApplicationSettingsLoader").error("the settings file %1% gave no answer in time", path);
        end(std::nullopt);
    });
    // The greatest possible size is given, so in effect no file is refused for its length. The
    // binder brings the result back to the strand, where `ended` may be touched.
    filesystem::readGivenFile(path, std::numeric_limits<std::uintmax_t>::max(),
                              AsyncContextBinder(m_asyncContext, [end, path](filesystem::GivenFile file) {
                                  if (file.status == filesystem::GivenFile::Status::Read)
                                      return end(std::move(file.bytes));
                                  coreLogger("ApplicationSettingsLoader")
                                      .error("the settings file %1% cannot be read: %2%", path, file.problem);
                                  end(std::nullopt);
                              }));
}

void ApplicationSettingsLoader::retryLater(const Callback& callback, int attemptsLeft)
{
    const auto asyncContext = m_asyncContext.lock();
    if (!asyncContext)
        return;

    const auto timer = std::make_shared<boost::asio::steady_timer>(asyncContext->getWorkingService(), m_retryDelay);
    // The handler holds its own timer, which would otherwise be destroyed on return and cut the
    // delay short. A cancel does not stop the delay; `tryLoad` notices it afterwards.
    timer->async_wait([weak = weak_from_this(), timer, callback, attemptsLeft](boost::system::error_code) {
        if (const auto self = weak.lock())
            self->tryLoad(callback, attemptsLeft);
    });
}

} // namespace corvane::dravelin
