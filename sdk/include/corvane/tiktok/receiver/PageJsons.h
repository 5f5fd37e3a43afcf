#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace corvane::tiktokreceiver {

/// The verdict on a page load. Only a page that is `Content` can be used.
enum class HtmlPageType : std::int32_t
{
    Undefined = 0,  ///< The page did not load.
    Content = 1,    ///< The requested page loaded.
    Redirected = 2, ///< A page loaded, but at another address.
    Captcha = 3,    ///< The service asks for a captcha.
    EmptyJson = 4,  ///< The page carries none of the known JSON blocks.
    NotFound = 5,   ///< The service answered that it has no such page.
};

/// The JSON objects cut out of a loaded page's HTML.
struct PageJsons
{
    /// The page's main JSON; empty when only the other one was found.
    std::string publicationsAndOptionalContentSourceInfo;
    std::optional<std::string> optionalContentSourceInfo;
};

} // namespace corvane::tiktokreceiver
