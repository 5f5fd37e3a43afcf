#pragma once

#include <string>
#include <string_view>

namespace corvane {

/// What stands in the place of a secret.
inline constexpr const char* secretMask = "***";

/// Whether the header is Cookie, Set-Cookie, Authorization or Proxy-Authorization, in any case.
bool isSecretHeader(std::string_view name);

/// Replaces the value in every line "Name: value" of a secret header by the mask, and so the user part of every
/// address "scheme://user:password@host" (https://***@host). The log does this to each record, so dumps of HTTP
/// messages, and the addresses that any record names, need no care of their own.
std::string maskSecrets(std::string_view dump);

} // namespace corvane
