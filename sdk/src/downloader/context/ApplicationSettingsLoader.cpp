#include "context/ApplicationSettingsLoader.h"

#include "CoreSupport.h"

#include <corvane/Addresses.h>
#include <corvane/downloader/ApplicationContextSettings.h>
#include <corvane/http/context/AsyncContextBinder.h>
#include <corvane/http/requests/AsyncHttpRequestPerform.h>
#include <corvane/http/url/UrlText.h>

#include <boost/algorithm/string/predicate.hpp>
#include <boost/algorithm/string/replace.hpp>
#include <boost/asio/steady_timer.hpp>

namespace corvane::dravelin {
namespace {

constexpr int maxAttempts = 3;
constexpr std::chrono::seconds attemptTimeout{5};

/// The settings can replace the scripts that run in the user's logged-in pages, so nobody on the way may alter them.
bool isTrusted(const std::string& url)
{
    return boost::istarts_with(url, "https://");
}

bool leadsToTrusted(const std::string& url, const http::HttpHeaders& redirect)
{
    return isTrusted(http::BuildUrlFromHref(url, redirect.value("Location")));
}

/// Empty when there is nothing to fetch.
std::string settingsUrl(const std::string& location)
{
    const bool isUnreachableDefault =
        !addresses::makerDomainIsSet && location == ApplicationContextSettings::defaultSettingsLocation();
    if (location.empty() || isUnreachableDefault)
        return {};
    if (isTrusted(location) || location.starts_with("file://"))
        return location;
    if (location.find("://") != std::string::npos) {
        coreLogger("ApplicationSettingsLoader").error("'%1%' is neither an https URL nor a file", location);
        return {};
    }

    const std::string path = std::filesystem::absolute(location);
    return "file://" + boost::algorithm::replace_all_copy(http::UrlEncode(path), "%2F", "/");
}

} // namespace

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

    // A copy with the present proxy but less patience, which the handler keeps alive.
    const auto httpContext = std::make_shared<http::HttpApplicationContext>(asyncContext->getHttpContext());
    httpContext->settings()->startTimeout = attemptTimeout;
    httpContext->settings()->readTimeout = attemptTimeout;

    const auto onResponse = [weak = weak_from_this(), httpContext, callback, attemptsLeft](auto response) {
        const auto self = weak.lock();
        if (!self || self->m_cancelled)
            return;
        if (!response.error)
            callback(std::move(response.body));
        else if (attemptsLeft == 1)
            callback({});
        else
            self->retryLater(callback, attemptsLeft - 1);
    };
    AsyncHttpRequestPerform::create(asyncContext, *httpContext, leadsToTrusted)
        ->perform({.url = m_url}, onResponse, /*interruptOnHeaders=*/false);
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
