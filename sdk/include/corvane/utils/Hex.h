#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>

namespace corvane {

/// Two upper-case hexadecimal digits for each byte.
std::string toHex(std::span<const unsigned char> bytes);

/// `X'…'`, or `null` without a value.
std::string toSqlBlobLiteral(const std::optional<std::array<unsigned char, 16>>& value);

/// A random version-4 UUID: 36 characters, lower case, no braces.
std::string generateUuidString();

} // namespace corvane
