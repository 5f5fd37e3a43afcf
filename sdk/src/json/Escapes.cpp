#include "Escapes.h"

#include <corvane/utils/Encoding.h>

#include <charconv>
#include <cstdint>
#include <optional>

namespace corvane::jsmn {

namespace {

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

    char32_t codePoint = *first;
    if (const auto second = peekUnit(text); second && isHighSurrogate(*first) && isLowSurrogate(*second)) {
        codePoint = combineSurrogates(*first, *second);
        text.remove_prefix(kUnitEscapeLength);
    }
    decoded += codePointToUtf8(codePoint);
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
