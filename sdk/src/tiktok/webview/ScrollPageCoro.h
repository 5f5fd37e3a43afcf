#pragma once

#include "webview/Procedure.h"

namespace corvane::tiktokreceiver {

/// Scrolls to the bottom of the page and waits for its height to change.
class ScrollPageCoro final : public Procedure
{
public:
    ScrollPageCoro(Setting setting, std::function<void(bool)> callback);

private:
    void step(WebEngineViewWrapper& view) override;
    void fail() override;

    bool hasGrown() const;
    const char* status() const;

    std::function<void(bool)> m_callback;
    std::optional<int> m_heightBefore;
    std::optional<int> m_height;
};

} // namespace corvane::tiktokreceiver
