#pragma once

#include "webview/Procedure.h"

namespace corvane::tiktokreceiver {

/// Waits for the page's list answers, and prods a page that has none.
class CollectAnswersCoro final : public Procedure
{
public:
    CollectAnswersCoro(Setting setting, ContentSourceType type, WebEngineViewWrapper::TextsCallback callback);

private:
    void step(WebEngineViewWrapper& view) override;
    void fail() override;

    bool hasAnswers() const;

    const ContentSourceType m_type;
    WebEngineViewWrapper::TextsCallback m_callback;
    unsigned m_attempt = 0;
    std::optional<std::vector<std::string>> m_texts;
    bool m_pageOpen = false;
    std::optional<std::string> m_refreshButton;
    WebEngineViewWrapper::LoadResult m_reload = WebEngineViewWrapper::LoadResult::Failed;
};

} // namespace corvane::tiktokreceiver
