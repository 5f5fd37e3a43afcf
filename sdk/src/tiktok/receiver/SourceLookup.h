#pragma once

#include <corvane/tiktok/receiver/Core.h>

#include <boost/asio/coroutine.hpp>

namespace corvane::tiktokreceiver {

/// One request for a content source: it loads the source's page, reads the source's description from it and,
/// for the user's own lists, opens their tab. It runs on the async context and is kept alive by the
/// completion that it waits for.
class SourceLookup : public std::enable_shared_from_this<SourceLookup>, private boost::asio::coroutine
{
public:
    /// Throws `std::runtime_error` for an undefined type.
    SourceLookup(std::weak_ptr<Core> core, ContentSourceType type, const std::string& name, const std::string& id,
                 const Controller& controller, Core::SourceCallback callback);

    /// Runs up to the next wait.
    void resume();

private:
    void getSourceImpl(Core& core);

    template <typename... Values>
    std::function<void(Values...)> storeAndResume(Values&... targets);

    bool createSourceFromPage(Core& core);
    bool createSourceFromInterceptedJson(Core& core);
    ContentSourceDescription parseDescription(const Core& core, const PageJsons& jsons) const;
    std::shared_ptr<ContentSource> createSource(ContentSourceDescription description, PageJsons jsons) const;

    void fail(Core& core, std::error_code error);

    const std::weak_ptr<Core> m_core;
    const ContentSourceType m_type;
    const std::string m_url;
    const Controller m_controller;
    const Core::SourceCallback m_callback;
    const Logger m_log{"Core"};

    std::error_code m_startupError;
    std::optional<WorkingSessionId> m_session;
    bool m_pageLoaded = false;
    HtmlPageType m_pageType = HtmlPageType::Undefined;
    PageJsons m_pageJsons;
    std::optional<std::string> m_interceptedRequestJson;
    std::shared_ptr<ContentSource> m_contentSource;
    bool m_tabOpened = false;
};

} // namespace corvane::tiktokreceiver
