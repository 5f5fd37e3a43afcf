#pragma once

#include <corvane/http/context/AsyncContext.h>
#include <corvane/runtime/Controller.h>
#include <corvane/tiktok/webview/WebEngineViewWrapperModerator.h>
#include <corvane/webengine/WebEngineView.h>

#include <support/Answer.h>
#include <support/site/StandInSite.h>

#include <gmock/gmock.h>

namespace corvane::tiktokreceiver {

using namespace std::chrono_literals;
namespace site = support::site;
using support::Answer;
using Texts = std::vector<std::string>;

struct LoadedPage
{
    bool loaded;
    HtmlPageType type;
    PageJsons jsons;
};

/// A moderator over the real engine and the stand-in site, where "alice" has seven posts in pages of three.
class ModeratorFixture : public testing::Test
{
protected:
    /// Retries at once, and waits for what must come as long as a loaded machine may need.
    static constexpr WebViewTimings patient{.retryDelay = 0ms,
                                            .captchaDelay = 0ms,
                                            .loadTimeout = support::patience,
                                            .pollInterval = 20ms,
                                            .pollTimeout = support::patience};
    static inline const std::string root = site::webRoot;
    static inline const std::string alice = root + "/@alice";

    ~ModeratorFixture() override
    {
        m_moderator.reset();
        m_context->stop();
    }

    void useTimings(const WebViewTimings& timings)
    {
        m_moderator = WebEngineViewWrapperModerator::create(m_context, m_view, timings);
    }

    LoadedPage load(const std::string& url, bool cutJsons = true)
    {
        Answer<LoadedPage> page;
        m_moderator->loadPage(url, m_controller, cutJsons, page);
        return page.get();
    }

    std::optional<Texts> collect(ContentSourceType type = ContentSourceType::User)
    {
        Answer<std::optional<Texts>> texts;
        m_moderator->tryToGetJsonsWithPublications(m_controller, type, texts);
        return texts.get();
    }

    bool scroll()
    {
        Answer<bool> grew;
        m_moderator->scrollPageDown(m_controller, grew);
        return grew.get();
    }

    bool switchTo(AlternativeTab tab)
    {
        Answer<bool> found;
        m_moderator->switchToTab(tab, found);
        return found.get();
    }

    /// Runs an expression in the page.
    bool holds(const std::string& expression)
    {
        Answer<WebEngineViewWrapper::JavaScriptAnswer> answer;
        m_moderator->runJavaScript("Boolean(" + expression + ")", answer);
        const auto value = answer.get();
        return value && std::any_cast<bool>(*value);
    }

    bool comesToHold(const std::string& expression)
    {
        return support::waitUntil([&] { return holds(expression); });
    }

    static site::World world()
    {
        const site::Account me{.name = "me",
                               .posts = site::makePosts("me", 1, 201),
                               .liked = site::makePosts("bob", 4, 301),
                               .favorites = site::makePosts("bob", 2, 401)};
        return {.accounts = {{.name = "alice", .posts = site::makePosts("alice", 7)}, me}};
    }

    static std::string sessionCookie()
    {
        return "sessionid=" + world().session + "; secure; HttpOnly; domain=.tiktok.com; path=/";
    }

    site::StandInSite m_site{world()};
    webengine::WebEngineView m_view;
    std::shared_ptr<AsyncContext> m_context = std::make_shared<AsyncContext>();
    Controller m_controller;
    std::shared_ptr<WebEngineViewWrapperModerator> m_moderator =
        WebEngineViewWrapperModerator::create(m_context, m_view, patient);
};

} // namespace corvane::tiktokreceiver
