#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Cuts JSON out of the text of a page without parsing the page. What is cut is neither unescaped nor validated.
// Patterns and keys are regular expressions (see Regex.h). "Escaped" JSON is JSON inside a string literal, whose
// quotation marks each follow a backslash.

namespace corvane {

/// The first object whose braces balance, or an empty text.
std::string extractJsonObject(std::string_view text);

/// The first object after the first match of the pattern, or an empty text.
std::string extractJsonObjectAfterMatch(std::string_view text, std::string_view pattern);

/// For every match, the first object from the beginning of that match on.
std::vector<std::string> extractJsonObjectsAtMatches(std::string_view text, std::string_view pattern);

/// Group 1 of the value pattern, at the first place where it follows the key.
std::optional<std::string> extractJsonValue(std::string_view text, std::string_view key, std::string_view valuePattern);
std::optional<std::string> extractEscapedJsonValue(std::string_view text, std::string_view key,
                                                   std::string_view valuePattern);

/// The digits of a bare number or, if the key has none anywhere, of a quoted one.
std::optional<std::string> extractJsonNumber(std::string_view text, std::string_view key);
std::optional<std::string> extractEscapedJsonNumber(std::string_view text, std::string_view key);

/// A quoted text up to its first quotation mark or, failing that, a bare value such as `true`.
std::optional<std::string> extractJsonScalar(std::string_view text, std::string_view key);
std::string extractJsonScalarOrEmpty(std::string_view text, std::string_view key);

/// The content of a string that is not empty, with its escapes kept.
std::optional<std::string> extractJsonString(std::string_view text, std::string_view key);
std::optional<std::string> extractEscapedJsonString(std::string_view text, std::string_view key);

} // namespace corvane
