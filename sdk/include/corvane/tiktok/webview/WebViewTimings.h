#pragma once

#include <chrono>

namespace corvane::tiktokreceiver {

/// How patient the web view automation is.
struct WebViewTimings
{
    /// How often a page is loaded, or its answers are waited for, before giving up.
    unsigned attempts = 3;
    std::chrono::milliseconds retryDelay = std::chrono::seconds(5);
    /// Takes the place of `retryDelay` after a captcha.
    std::chrono::milliseconds captchaDelay = std::chrono::seconds(15);
    /// For one load, and for one script in a page that hangs.
    std::chrono::milliseconds loadTimeout = std::chrono::seconds(30);
    /// How often, and for how long, a page is asked whether it has grown or received an answer.
    std::chrono::milliseconds pollInterval{100};
    std::chrono::milliseconds pollTimeout = std::chrono::seconds(5);
};

} // namespace corvane::tiktokreceiver
