#pragma once

#include <corvane/webengine/Cookie.h>

#include <string>
#include <vector>

class QNetworkCookie;

namespace corvane::webengine::utils {

/// Fills `cookie` from Qt's form. On failure it is left empty and the result is false.
bool parse(const QNetworkCookie& source, Cookie& cookie);

/// The cookies' texts, each followed by a line feed.
std::string serializeCookies(const std::vector<Cookie>& cookies);
/// Reads what serializeCookies() wrote, leaving out lines that are no cookies.
std::vector<Cookie> parseCookies(const std::string& text);

} // namespace corvane::webengine::utils
