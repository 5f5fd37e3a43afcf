#pragma once

#include <corvane/http/cookies/cookie.h>

#include <string_view>

namespace corvane::http {

/// Reads the value of one Set-Cookie header that came from `host`, over a `secure` connection or not.
/// `default_path` is the path of a cookie that names none.
///
/// Returns false and leaves `out` alone for a text without a name, a Domain that `host` is not part of, Secure over
/// a plain connection, a bare "__Host-" or "__Secure-" cookie, and a cookie that is too large. Attributes that
/// cannot be read are ignored. A cookie without any attribute is secure if the connection is.
bool parse_set_cookie(cookie& out, std::string_view text, std::string_view host, std::string_view default_path,
                      bool secure);

} // namespace corvane::http
