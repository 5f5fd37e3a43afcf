#include "context/ApplicationSettingsLoader.h"

#include <corvane/Addresses.h>
#include <corvane/downloader/ApplicationContextSettings.h>
#include <corvane/http/context/AsyncContextBinder.h>
#include <corvane/http/requests/SpawnRequestsPerform.h>
#include <corvane/http/url/UrlText.h>

#include <boost/algorithm/string/replace.hpp>
#include <boost/asio/steady_timer.hpp>

namespace corvane::dravelin {
namespace {

constexpr int maxAttempts = 3;
constexpr std::chrono::seconds attemptTimeout{5};

/// Empty when there is nothing to fetch.
std::string settingsUrl(const std::string& location)
{
    const bool isUnreachableDefault =
        !addresses::makerDomainIsSet && location == ApplicationContextSettings::defaultSettingsLocation();
    if (location.empty() || isUnreachableDefault)
        return {};
    if (location.find("://") != std::string::npos)
        return location;

    const std::string path = std::filesystem::absolute(location);
    return "file://" + boost::algorithm::replace_all_copy(http::UrlEncode(path), "%2F", "/");
}

} // namespace

/// One request, over a copy of the HTTP context that has the present proxy but less patience.
struct ApplicationSettingsLoader::Attempt
{
    Attempt(const http::HttpApplicationContext& original, const std::string& url) : context(original)
    {
        context.settings()->startTimeout = attemptTimeout;
        context.settings()->readTimeout = attemptTimeout;
        performer.setUrls({url});
    }

    http::HttpApplicationContext context;
    http::SpawnRequestsPerform performer{context};
};

ApplicationSettingsLoader::ApplicationSettingsLoader(const std::string& location,
                                                     std::weak_ptr<AsyncContext> asyncContext,
                                                     std::chrono::milliseconds retryDelay)
    : m_url(settingsUrl(location)), m_asyncContext(std::move(asyncContext)), m_retryDelay(retryDelay)
{
    if (m_asyncContext.expired())
        throw std::runtime_error("Cannot create ApplicationSettingsLoader without async context");
}

void ApplicationSettingsLoader::load(Callback callback)
{
    AsyncContextBinder(m_asyncContext, [weak = weak_from_this(), callback = std::move(callback)] {
        if (const auto self = weak.lock())
            self->tryLoad(callback, self->m_url.empty() ? 0 : maxAttempts);
    })();
}

void ApplicationSettingsLoader::cancel()
{
    m_cancelled = true;
}

void ApplicationSettingsLoader::tryLoad(const Callback& callback, int attemptsLeft)
{
    const auto asyncContext = m_asyncContext.lock();
    if (!asyncContext || m_cancelled)
        return;
    if (attemptsLeft == 0)
        return callback({});

    const auto attempt = std::make_shared<Attempt>(asyncContext->getHttpContext(), m_url);
    const auto onAnswer = [weak = weak_from_this(), attempt, callback, attemptsLeft](const auto&) {
        const auto self = weak.lock();
        if (!self || self->m_cancelled)
            return;
        if (attempt->performer.succeeded())
            callback(attempt->performer.lastBody());
        else if (attemptsLeft == 1)
            callback({});
        else
            self->retryLater(callback, attemptsLeft - 1);
    };
    attempt->performer.performWithCallback(AsyncContextBinder(m_asyncContext, onAnswer));
}

void ApplicationSettingsLoader::retryLater(const Callback& callback, int attemptsLeft)
{
    const auto asyncContext = m_asyncContext.lock();
    if (!asyncContext)
        return;

    const auto timer = std::make_shared<boost::asio::steady_timer>(asyncContext->getWorkingService(), m_retryDelay);
    timer->async_wait([weak = weak_from_this(), timer, callback, attemptsLeft](boost::system::error_code) {
        if (const auto self = weak.lock())
            self->tryLoad(callback, attemptsLeft);
    });
}

} // namespace corvane::dravelin
