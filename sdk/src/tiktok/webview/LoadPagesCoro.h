#pragma once

#include "webview/Procedure.h"

namespace corvane::tiktokreceiver {

class Account;

/// Tries the URLs in turn until one gives a page with content or the attempts are used up.
class LoadPagesCoro final : public Procedure
{
public:
    LoadPagesCoro(Setting setting, std::vector<std::string> urls, bool cutJsons, std::weak_ptr<Account> account,
                  WebEngineViewWrapper::PageCallback callback);

private:
    using LoadResult = WebEngineViewWrapper::LoadResult;

    void step(WebEngineViewWrapper& view) override;
    void fail() override;

    void startAfresh(WebEngineViewWrapper& view) const;

    const std::vector<std::string> m_urls;
    const bool m_cutJsons;
    const std::weak_ptr<Account> m_account;
    WebEngineViewWrapper::PageCallback m_callback;
    unsigned m_attempt = 0;
    LoadResult m_load = LoadResult::Failed;
    PageVerdict m_verdict;
};

} // namespace corvane::tiktokreceiver
