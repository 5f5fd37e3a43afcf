#include "Escapes.h"

#include <boost/locale/utf.hpp>

#include <charconv>
#include <cstdint>
#include <iterator>
#include <optional>

namespace corvane::jsmn {

namespace {

using Utf8 = boost::locale::utf::utf_traits<char>;
using Utf16 = boost::locale::utf::utf_traits<char16_t>;

constexpr std::string_view kUnitPrefix = "\\u";
constexpr std::size_t kUnitEscapeLength = kUnitPrefix.size() + 4;

/// The UTF-16 code unit whose escape starts the text, if one does.
std::optional<std::uint16_t> peekUnit(std::string_view text)
{
    if (!text.starts_with(kUnitPrefix) || text.size() < kUnitEscapeLength)
        return std::nullopt;
    std::uint16_t unit = 0;
    const char* end = text.data() + kUnitEscapeLength;
    if (std::from_chars(text.data() + kUnitPrefix.size(), end, unit, 16).ptr != end)
        return std::nullopt;
    return unit;
}

bool takeUnicodeEscape(std::string_view& text, std::string& decoded)
{
    const auto first = peekUnit(text);
    if (!first)
        return false;
    text.remove_prefix(kUnitEscapeLength);

    boost::locale::utf::code_point codePoint = *first;
    if (const auto second = peekUnit(text); second && Utf16::is_first_surrogate(*first) && Utf16::is_second_surrogate(*second)) {
        codePoint = Utf16::combine_surrogate(*first, *second);
        text.remove_prefix(kUnitEscapeLength);
    }
    if (boost::locale::utf::is_valid_codepoint(codePoint))
        Utf8::encode(codePoint, std::back_inserter(decoded));
    return true;
}

bool takeShortEscape(std::string_view& text, std::string& decoded)
{
    const std::size_t found = text.size() > 1 && text[0] == '\\' ? kEscapeLetters.find(text[1]) : kEscapeLetters.npos;
    if (found == kEscapeLetters.npos)
        return false;
    decoded += kEscapedCharacters[found];
    text.remove_prefix(2);
    return true;
}

} // namespace

std::string unescape(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    while (!text.empty()) {
        if (takeShortEscape(text, decoded) || takeUnicodeEscape(text, decoded))
            continue;
        decoded += text.front();
        text.remove_prefix(1);
    }
    return decoded;
}

} // namespace corvane::jsmn
