#pragma once

#include <string>
#include <string_view>

namespace corvane {

/// Whether the header is Cookie, Set-Cookie, Authorization or Proxy-Authorization, in any case.
bool isSecretHeader(std::string_view name);

/// Replaces the value in every line "Name: value" of a secret header by "***".
/// The log does this to each record, so dumps of HTTP messages need no care of their own.
std::string maskSecrets(std::string_view dump);

} // namespace corvane
