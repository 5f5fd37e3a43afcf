#pragma once

#include <optional>
#include <string>
#include <string_view>

// Turns text cut out of pages and scripts back into plain UTF-8.

namespace corvane::http {

/// Decodes hexadecimal, then decimal, then named references. Each pass reads the result of the one before.
std::string DecodeHtmlEntities(std::string_view text);

/// "&#x41;" and "&#0x41;". Throws `std::out_of_range` for a number of more than 32 bits.
std::string DecodeHexCharRefs(std::string_view text);

/// "&#65;". A number of more than 32 bits leaves its digits.
std::string DecodeDecimalCharRefs(std::string_view text);

/// "&amp;". An unknown reference leaves its name.
std::string DecodeNamedEntities(std::string_view text);

/// Undoes a backslash before a backslash, a slash, a quotation mark or "n", and no other escape.
std::string UnescapeJsString(std::string_view text);

/// Decodes backslash-x escapes as the code points U+0000 to U+00FF.
std::string DecodeHexByteEscapes(std::string_view text);

/// Decodes backslash-u escapes.
std::string UnescapeUnicodeEscapes(std::string_view text);

/// The text of a common entity, whose name may be written in any case.
std::optional<std::string> LookupHtmlEntity(std::string_view name);

/// The text of an entity whose case matters, such as "ETH" and "eth".
std::optional<std::string> LookupHtmlEntityExact(std::string_view name);

} // namespace corvane::http
