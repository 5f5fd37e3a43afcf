#pragma once

#include <string>
#include <string_view>

namespace corvane::jsmn {

/// The characters that have a short escape and, at the same positions, what follows the backslash for each.
inline constexpr std::string_view kEscapedCharacters = "\b\t\n\f\r\"/\\";
inline constexpr std::string_view kEscapeLetters = "btnfr\"/\\";

/// Decodes the content of a JSON string in one pass, so that the result of one escape never starts another.
std::string unescape(std::string_view text);

} // namespace corvane::jsmn
