#include "receiver/SourceLookup.h"

#include "receiver/FeedContentSource.h"
#include "receiver/PageJsonFallback.h"
#include "receiver/TabContentSource.h"
#include "records/LogExcerpt.h"

#include <corvane/tiktok/receiver/PageUrls.h>
#include <corvane/tiktok/records/JsonParser.h>
#include <corvane/tiktok/webview/WebEngineViewWrapperModerator.h>

#include <boost/exception/diagnostic_information.hpp>
#include <nlohmann/json.hpp>

namespace corvane::tiktokreceiver {
namespace {

using boost::current_exception_diagnostic_information;

std::string sourcePageUrl(ContentSourceType type, const std::string& name, const std::string& id)
{
    switch (type) {
    case ContentSourceType::User:
    case ContentSourceType::Liked:
    case ContentSourceType::Favorites:
        return userPageUrl(name);
    case ContentSourceType::Challenge:
        return challengePageUrl(name);
    case ContentSourceType::Music:
        // Without its id a title could lead to another track, or to none.
        return id.empty() ? std::string() : musicPageUrl(name, id);
    default:
        throw std::runtime_error("Core::getSource: unsupported ContentSourceType");
    }
}

} // namespace

SourceLookup::SourceLookup(std::weak_ptr<Core> core, ContentSourceType type, const std::string& name,
                           const std::string& id, const Controller& controller, Core::SourceCallback callback)
    : m_core(std::move(core)),
      m_type(type),
      m_url(sourcePageUrl(type, name, id)),
      m_controller(controller),
      m_callback(std::move(callback))
{}

void SourceLookup::resume()
{
    const auto core = m_core.lock();
    if (!core)
        return;
    if (m_controller.impl()->isStopped())
        return fail(*core, Error::Cancelled);
    if (m_session && !core->isCurrentSession(*m_session))
        return fail(*core, Error::CantReceiveContentSource);
    if (m_url.empty()) {
        m_log.error("getSourceImpl: a track without id has no page");
        return fail(*core, Error::CantReceiveContentSource);
    }

    try {
        getSourceImpl(*core);
    } catch (...) {
        m_log.error("getSourceImpl: '%1%' page receiving unexpected exception: %2%", m_url,
                    current_exception_diagnostic_information());
        fail(*core, Error::Unexpected);
    }
}

/// The completion that puts its answers into `targets`, which are members, and goes on with the lookup.
template <typename... Values>
std::function<void(Values...)> SourceLookup::storeAndResume(Values&... targets)
{
    return [self = shared_from_this(), &targets...](Values... answers) {
        ((targets = std::move(answers)), ...);
        self->resume();
    };
}

void SourceLookup::getSourceImpl(Core& core)
{
    WebEngineViewWrapperModerator& view = *core.webEngineViewWrapper();
    BOOST_ASIO_CORO_REENTER(*this)
    {
        if (!core.m_startupPageLoaded) {
            // The service expects a visitor to have the cookies of its start page.
            BOOST_ASIO_CORO_YIELD core.loadStartupPage(m_controller, storeAndResume(m_startupError));
            if (m_startupError)
                return fail(core, m_startupError);
            core.m_startupPageLoaded = true;
        }

        m_session = core.openSession();
        BOOST_ASIO_CORO_YIELD view.loadPage(m_url, m_controller, /*cutJsons=*/true,
                                            storeAndResume(m_pageLoaded, m_pageType, m_pageJsons));
        if (m_pageType == HtmlPageType::NotFound)
            return fail(core, Error::ContentSourceNotFound);
        if (!m_pageLoaded || m_pageType != HtmlPageType::Content)
            return fail(core, Error::CantReceiveContentSource);

        // An expired session only logs the account out; what is public can still be read.
        core.updateAccount(m_pageJsons);

        if (!createSourceFromPage(core)) {
            // Some pages fetch the description instead of carrying it.
            m_log.info("getSourceImpl: can't get info from html jsons, try to get from intercepted request");
            BOOST_ASIO_CORO_YIELD view.tryGetJsonWithContentSourceInfo(storeAndResume(m_interceptedRequestJson));
            if (!createSourceFromInterceptedJson(core))
                return fail(core, Error::CantParseJson);
        }

        if (tabOf(m_type)) {
            // The click makes the page ask for the list.
            BOOST_ASIO_CORO_YIELD view.switchToTab(*tabOf(m_type), storeAndResume(m_tabOpened));
            if (!m_tabOpened)
                return m_callback(Error::CantReceiveAlternativeContentSource, std::exchange(m_contentSource, {}));
        }

        m_callback({}, std::exchange(m_contentSource, {}));
    }
}

bool SourceLookup::createSourceFromPage(Core& core)
{
    try {
        m_contentSource = createSource(parseDescription(core, m_pageJsons), m_pageJsons);
        return true;
    } catch (const nlohmann::json::exception&) {
        m_log.info("parseDescription: can't parse '%1%' page\nException: %2%"
                   "publicationsAndOptionalContentSourceInfo content: %3%\noptionalContentSourceInfo content: %4%",
                   contentSourceTypeName(m_type), current_exception_diagnostic_information(),
                   tiktokutils::logExcerpt(m_pageJsons.publicationsAndOptionalContentSourceInfo),
                   tiktokutils::logExcerpt(m_pageJsons.optionalContentSourceInfo.value_or("")));
        return false;
    }
}

bool SourceLookup::createSourceFromInterceptedJson(Core& core)
{
    const std::string json = m_interceptedRequestJson.value_or("");
    try {
        m_contentSource = createSource(parseDescription(core, {json}), {});
        return true;
    } catch (const nlohmann::json::exception&) {
        m_log.info("parseDescription: can't parse '%1%' page\nException: %2%interceptedRequestJson content: %3%",
                   contentSourceTypeName(m_type), current_exception_diagnostic_information(),
                   tiktokutils::logExcerpt(json));
        return false;
    }
}

ContentSourceDescription SourceLookup::parseDescription(const Core& core, const PageJsons& jsons) const
{
    if (m_type == ContentSourceType::Challenge)
        return ContentSourceDescription(parseFromEitherJson(&JsonParser::parseChallengeDescription, jsons));
    if (m_type == ContentSourceType::Music)
        return ContentSourceDescription(parseFromEitherJson(&JsonParser::parseMusicDescription, jsons));
    return {parseFromEitherJson(&JsonParser::parseUserDescription, jsons), core.account(), m_type};
}

std::shared_ptr<ContentSource> SourceLookup::createSource(ContentSourceDescription description, PageJsons jsons) const
{
    if (m_type == ContentSourceType::Liked)
        return std::make_shared<LikedContentSource>(m_core, std::move(description), *m_session);
    if (m_type == ContentSourceType::Favorites)
        return std::make_shared<FavoritesContentSource>(m_core, std::move(description), *m_session);
    return std::make_shared<FeedContentSource>(m_core, std::move(description), *m_session, std::move(jsons));
}

void SourceLookup::fail(Core& core, std::error_code error)
{
    if (m_session)
        core.closeSession(*m_session);
    m_callback(error, nullptr);
}

} // namespace corvane::tiktokreceiver
