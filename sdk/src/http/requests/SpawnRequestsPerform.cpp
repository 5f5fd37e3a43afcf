#include <corvane/http/requests/SpawnRequestsPerform.h>

#include <corvane/http/HttpLogger.h>
#include <corvane/http/context/HttpApplicationContext.h>
#include <corvane/http/requests/AsioHttpRequestPerform.h>
#include <corvane/http/requests/HttpDownloaderHelperAsync.h>
#include <corvane/http/requests/SyncHttpRequest.h>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/spawn.hpp>

namespace corvane::http {

namespace {

HttpSimpleResponse awaitResponse(HttpRequestPerform& performer, const HttpSimpleRequest& request,
                                 boost::asio::yield_context yield)
{
    const auto initiate = [&](auto resume) {
        // A performer's handler must be copyable, and the coroutine's is not.
        const auto shared = std::make_shared<decltype(resume)>(std::move(resume));
        const auto work = boost::asio::make_work_guard(yield.get_executor());
        const auto onResponse = [shared, work](HttpSimpleResponse response) {
            boost::asio::dispatch(work.get_executor(), [shared, response = std::move(response)]() mutable {
                (*shared)(std::move(response));
            });
        };
        performer.perform(request, onResponse, false);
    };
    return boost::asio::async_initiate<boost::asio::yield_context, void(HttpSimpleResponse)>(initiate, yield);
}

} // namespace

SpawnRequestsPerform::SpawnRequestsPerform(HttpApplicationContext& context, std::chrono::milliseconds startTimeout)
    : m_context(context), m_startTimeout(startTimeout)
{}

void SpawnRequestsPerform::setUrls(std::vector<std::string> urls)
{
    const std::lock_guard lock(m_mutex);
    m_urls = std::move(urls);
    m_succeeded = false;
}

void SpawnRequestsPerform::clearResponses()
{
    const std::lock_guard lock(m_mutex);
    m_responses.clear();
}

bool SpawnRequestsPerform::succeeded() const
{
    const std::lock_guard lock(m_mutex);
    return m_succeeded;
}

std::string SpawnRequestsPerform::lastBody() const
{
    const std::lock_guard lock(m_mutex);
    return m_responses.empty() ? std::string() : m_responses.back().body;
}

bool SpawnRequestsPerform::performSync()
{
    beginRun();
    return tryEachUrl([this](const std::string& url) {
        const auto settings = std::make_shared<HttpConnectionSettings>(*m_context.settings());
        settings->startTimeout = m_startTimeout;
        SyncHttpRequest request(settings, m_context.headers(), nullptr);
        request.perform(url);
        return request.makeResponse();
    });
}

bool SpawnRequestsPerform::performAsync(const std::shared_ptr<AsioContext>& asioContext, const Yield& yield)
{
    beginRun();
    return asioContext && tryEachUrl([&](const std::string& url) {
               HttpApplicationContext context = m_context;
               context.settings()->startTimeout = m_startTimeout;
               const auto performer = AsioHttpRequestPerform::create(asioContext, context, false);
               return awaitResponse(*performer, {.url = url, .headers = m_context.headers()}, yield);
           });
}

bool SpawnRequestsPerform::performWithCallback(Callback callback)
{
    beginRun();
    return attemptWithCallback(0, callback);
}

bool SpawnRequestsPerform::tryEachUrl(const Attempt& attempt)
{
    // No catch-all: a coroutine that is being destroyed unwinds with an exception of its own.
    try {
        for (std::size_t index = 0; const auto url = urlAt(index); ++index) {
            if (HttpSimpleResponse response = attempt(*url); !response.error) {
                collect(std::move(response), true);
                return true;
            }
        }
    } catch (const std::exception& failure) {
        HttpLogger("SpawnRequestsPerform").warning("tryEachUrl: %1%", failure.what());
    }
    return false;
}

bool SpawnRequestsPerform::attemptWithCallback(std::size_t index, const Callback& callback)
{
    const auto onDone = [this, index, callback](std::shared_ptr<HttpDownloaderHelperAsync> helper, bool delivered) {
        const bool success = delivered && !helper->openResult();
        collect(helper->response(), success);
        if (success)
            callback(responses());
        else
            attemptWithCallback(index + 1, callback);
    };
    try {
        if (const auto url = urlAt(index)) {
            HttpDownloaderHelperAsync::create(m_context)->perform(onDone, *url, false);
            return true;
        }
    } catch (const std::exception& failure) {
        HttpLogger("SpawnRequestsPerform").warning("attemptWithCallback: %1%", failure.what());
    }
    callback(responses());
    return false;
}

void SpawnRequestsPerform::beginRun()
{
    const std::lock_guard lock(m_mutex);
    m_responses.clear();
    m_succeeded = false;
}

std::optional<std::string> SpawnRequestsPerform::urlAt(std::size_t index) const
{
    const std::lock_guard lock(m_mutex);
    return index < m_urls.size() ? std::optional(m_urls[index]) : std::nullopt;
}

void SpawnRequestsPerform::collect(HttpSimpleResponse response, bool succeeded)
{
    const std::lock_guard lock(m_mutex);
    m_responses.push_back(std::move(response));
    m_succeeded = succeeded;
}

std::vector<HttpSimpleResponse> SpawnRequestsPerform::responses() const
{
    const std::lock_guard lock(m_mutex);
    return m_responses;
}

} // namespace corvane::http
