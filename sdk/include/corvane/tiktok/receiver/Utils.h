#pragma once

#include <string>
#include <system_error>

namespace corvane::http {
class Url;
}

/// Stateless checks and text rules for the service's links; any thread may call them.
namespace corvane::tiktokreceiver::Utils {

/// Stores `text` in `url` if it is an absolute https URL of printable ASCII; otherwise leaves `url` alone. The host
/// that is stored is in lower case and without a trailing dot, which names the same host.
bool parseHttpsUrl(std::string text, http::Url& url);

/// The link as `parseHttpsUrl` stores it, or unchanged if it parses none: what is fetched for a link that the user
/// gave.
std::string plainLink(std::string link);

/// True when the link names one single post: a video's page or a short link.
bool classifyUrl(std::string link);

/// True for an account handle: lower-case ASCII letters, digits, "_" and ".".
bool isValidUniqueId(const std::string& name);

/// Replaces every punctuation, white-space and control character (`isControlCharacter`) by "-".
std::string toUrlSlug(const std::string& text);

/// The letters and digits that the file name of an avatar's address begins with; empty when there are none.
std::string avatarIdFromUrl(const std::string& url);

/// Turns the HTTP receiver's "Login required" into the receiver's own, so that callers test for one code.
std::error_code toReceiverErrorCode(const std::error_code& error);

} // namespace corvane::tiktokreceiver::Utils
