#pragma once

#include <corvane/http/cookies/cookie.h>

#include <string>

namespace corvane::webengine {

/// A cookie as the web engine reports it.
struct Cookie
{
    http::cookie parsed;
    /// Its whole Set-Cookie form, in which it is stored and given back to the engine.
    std::string text;
};

} // namespace corvane::webengine
