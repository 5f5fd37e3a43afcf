#pragma once

#include <corvane/http/context/AsyncContext.h>
#include <corvane/tiktok/receiver/Core.h>
#include <corvane/webengine/WebEngineView.h>

#include <support/Answer.h>
#include <support/site/SampleWorld.h>

#include <gmock/gmock.h>

namespace corvane::tiktokreceiver {

using namespace std::chrono_literals;
namespace site = support::site;
using support::Answer;
using Ids = std::vector<std::string>;

struct ReceivedPost
{
    std::error_code error;
    Publication publication;
};

struct FoundSource
{
    std::error_code error;
    std::shared_ptr<ContentSource> source;
};

struct Pack
{
    Ids ids() const;

    std::error_code error;
    std::vector<Publication> publications;
};

Ids idsOf(const site::Posts& posts);

/// A receiver core over the real web engine, the real HTTP client and the stand-in site.
class ReceiverFixture : public testing::Test, protected site::SampleWorld
{
protected:
    /// Retries at once, and waits for what must come as long as a loaded machine may need.
    static constexpr WebViewTimings patient{.retryDelay = 0ms,
                                            .captchaDelay = 0ms,
                                            .loadTimeout = support::patience,
                                            .pollInterval = 20ms,
                                            .pollTimeout = support::patience};

    ~ReceiverFixture() override;

    /// Starts the program anew, with a web view that knows nothing and the account as it was last stored.
    void start(const WebViewTimings& timings = patient, const std::string& settings = {});
    void shutDown();

    ReceivedPost fetch(const std::string& link);
    FoundSource lookUp(ContentSourceType type, const std::string& name, const std::string& id = {});
    /// Throws if the lookup fails.
    std::shared_ptr<ContentSource> open(ContentSourceType type, const std::string& name, const std::string& id = {});
    Pack nextPack(ContentSource& source);
    /// The ids of all remaining packs, none of which may fail.
    Ids readAll(ContentSource& source);

    /// Edits the answers to the requests whose host and target contain `text`.
    void tamper(const std::string& text, const std::function<void(site::Response&)>& edit);
    void replaceAnswers(const std::string& text, const site::Response& replacement);

    /// What the application would keep on disk.
    struct StoredAccount
    {
        std::string name;
        std::string avatarUrl;
        std::string cookies;
    };

    /// After every report that is under way has arrived.
    StoredAccount storedAccount();

    /// Written on the async context.
    StoredAccount m_stored;
    Controller m_controller;
    std::unique_ptr<webengine::WebEngineView> m_view;
    std::shared_ptr<AsyncContext> m_context;
    std::shared_ptr<Core> m_core;
};

std::unique_ptr<webengine::CookiesStorer> storerOf(const std::string& serializedCookies);

} // namespace corvane::tiktokreceiver
