/*
 * Fetches pages over HTTP for three jobs: applying a settings document, reading a single
 * publication and starting blended searches. Settings and publication requests go out through
 * send(), which drops the response once the receiver is gone, and their answers come back through
 * deliver(), which posts them to the asio context. The performer and the context are held weakly,
 * so either may vanish while the receiver lives. One mutex guards both the settings and the search
 * object that is created on first use.
 */
#include <corvane/tiktok/http/Core.h>

#include "http/BlendedSearch.h"
#include "http/Requests.h"
#include "records/LogExcerpt.h"

#include <corvane/http/requests/HttpRequestPerform.h>
#include <corvane/http/text/ResponseHelpers.h>
#include <corvane/runtime/AsioContext.h>
#include <corvane/tiktok/receiver/PageData.h>
#include <corvane/tiktok/records/JsonParser.h>
#include <corvane/utils/MakeSharedHelper.h>

#include <boost/exception/diagnostic_information.hpp>

namespace corvane::tiktokhttpreceiver {

using boost::current_exception_diagnostic_information;
using tiktokreceiver::JsonParser;
using tiktokutils::PublicationDescription;

// The object must be owned by a shared_ptr: send() and search() rely on weak_from_this(), and
// without an owner each response would be dropped.
std::shared_ptr<Core> Core::create(std::weak_ptr<AsioContext> asioContext,
                                   std::weak_ptr<http::HttpRequestPerform> httpPerformer)
{
    return std::make_shared<MakeSharedHelper<Core>>(std::move(asioContext), std::move(httpPerformer));
}

Core::Core(std::weak_ptr<AsioContext> asioContext, std::weak_ptr<http::HttpRequestPerform> httpPerformer)
    : m_asioContext(std::move(asioContext)), m_httpPerformer(std::move(httpPerformer))
{
    if (m_asioContext.expired())
        throw std::runtime_error("Cannot create tiktokhttpreceiver::Core without asio context");
    if (m_httpPerformer.expired())
        throw std::runtime_error("Cannot create tiktokhttpreceiver::Core without http performer");
}

void Core::applySettings(std::string document, SettingsCallback callback)
{
    // No request is sent for an empty document; the callback gets false and the settings in force
    // stay.
    if (document.empty())
        return finishApplySettings(false, callback);

    try {
        // The page has to come first, as its region decides which user agent is taken from the
        // document. The callback is copied rather than moved because the catch block below still
        // needs it.
        send(explorePageRequest(), [this, document = std::move(document), callback](const auto& response) {
            finishApplySettings(applySettingsImpl(document, response.body), callback);
        });
    } catch (...) {
        m_log.error("applySettingsImpl: %1%", current_exception_diagnostic_information());
        finishApplySettings(false, callback);
    }
}

bool Core::applySettingsImpl(const std::string& document, const std::string& explorePage)
{
    try {
        tiktokutils::WebAppContextDescription context;
        JsonParser::parseWebAppContextDescription(tiktokreceiver::extractUniversalDataJson(explorePage), context);
        m_log.info("applySettingsImpl: for %1%", context.region);

        Settings settings = parseSettings(document, context.region);
        // An empty login key must not get in: find() of an empty string returns 0, not npos, so
        // every page would then be reported as LoginRequired.
        if (!settings.isValid())
            return false;

        // Parsing is over by now, so the lock covers just the assignment, and readers see either
        // the whole old settings or the whole new ones.
        const std::lock_guard lock(m_mutex);
        m_settings = std::move(settings);
        return true;
    } catch (...) {
        m_log.error("applySettingsImpl: %1%", current_exception_diagnostic_information());
        return false;
    }
}

void Core::finishApplySettings(bool applied, const SettingsCallback& callback) const
{
    // After a failure the settings are those of the last successful call, or the defaults if there
    // was none.
    m_log.info("applySettings: %1%", applied ? "success" : "remain default");
    deliver([callback, applied] { callback(applied); });
}

void Core::getSinglePublcation(std::string url, PublicationCallback callback)
{
    try {
        send(singlePublicationRequest(url, userAgent()), [this, url, callback](const auto& response) {
            PublicationDescription description;
            const std::error_code error = getSinglePublcationImpl(url, response, description);
            // The description is a local of the handler, so it moves into the posted answer, which
            // may run after the handler has returned.
            deliver([callback, error, description = std::move(description)] { callback(error, description); });
        });
    } catch (...) {
        m_log.error("getSinglePublcationImpl: '%1%' request unexpected exception: %2%", url,
                    current_exception_diagnostic_information());
        deliver([callback] { callback(Error::UnexpectedError, {}); });
    }
}

std::error_code Core::getSinglePublcationImpl(const std::string& url, const http::HttpSimpleResponse& response,
                                              PublicationDescription& description) const
{
    if (response.error) {
        m_log.info("getSinglePublcationImpl: can't receive '%1%' - %2%; %3%", url, response.error,
                   response.error.message());
        // PostNotFound needs an open error that says "not found"; any other failure, or one
        // without an open error, becomes HttpErrorReceived.
        return response.openError && http::IsNotFound(*response.openError) ? Error::PostNotFound
                                                                           : Error::HttpErrorReceived;
    }
    // Tested before any parsing, so a page with this key is reported as LoginRequired whether or
    // not it also holds an item.
    if (response.body.find(settings().loginRequiredButtonPageKey) != std::string::npos)
        return Error::LoginRequired;

    const std::string item = tiktokreceiver::extractItemJsonFromPage(response.body);
    try {
        JsonParser::parsePublicationDescription(item, description);
        return {};
    } catch (...) {
        // If no item was extracted, the excerpt is taken from the whole page instead.
        m_log.info("singlePublicationRequest: can't parse '%1%' response\nException: %2%Content: %3%", url,
                   current_exception_diagnostic_information(),
                   tiktokutils::logExcerpt(item.empty() ? response.body : item));
        return Error::JsonParseError;
    }
}

std::shared_ptr<Controller> Core::search(std::string query, SearchCallback callback)
{
    std::unique_lock lock(m_mutex);
    // Created here and not in the constructor, where weak_from_this() is still empty.
    if (!m_blendedSearch)
        m_blendedSearch = std::make_shared<BlendedSearch>(weak_from_this());
    // settings() and userAgent() lock the same mutex, so a search that asked for the user agent
    // under this lock would block itself.
    lock.unlock();

    auto controller = std::make_shared<Controller>();
    m_blendedSearch->search(std::move(query), *controller, std::move(callback));
    return controller;
}

std::string Core::userAgent() const
{
    return settings().userAgent;
}

std::shared_ptr<http::HttpRequestPerform> Core::httpPerformer() const
{
    if (auto performer = m_httpPerformer.lock())
        return performer;
    throw std::runtime_error("tiktokhttpreceiver::Core::httpPerformer: http performer is nullptr");
}

Settings Core::settings() const
{
    // A copy is returned, so the caller can read it without the lock while applySettings()
    // replaces the original.
    const std::lock_guard lock(m_mutex);
    return m_settings;
}

/// `onResponse` runs only while the receiver exists, so it may use `this`.
void Core::send(const http::HttpSimpleRequest& request, std::function<void(const http::HttpSimpleResponse&)> onResponse)
{
    // The weak pointer keeps a pending request from prolonging the receiver's life; `self` then
    // holds it until onResponse returns.
    auto handler = [weak = weak_from_this(), onResponse = std::move(onResponse)](const auto& response) {
        if (const auto self = weak.lock())
            onResponse(response);
    };
    httpPerformer()->perform(request, std::move(handler), /*interruptOnHeaders=*/false);
}

void Core::deliver(std::function<void()> answer) const
{
    const auto context = m_asioContext.lock();
    // Without a context there is nowhere to run the answer, so it is dropped and the callback is
    // never called.
    if (!context)
        return;

    try {
        // The guard keeps a concurrent stop from destroying the pool under the post.
        const auto pool = context->makeWorkGuard();
        boost::asio::post(pool.get_executor(), std::move(answer));
    } catch (const std::runtime_error& error) {
        m_log.warning("deliver: answer dropped: %1%", error.what());
    }
}

} // namespace corvane::tiktokhttpreceiver
