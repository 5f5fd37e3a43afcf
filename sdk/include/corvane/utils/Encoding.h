#pragma once

#include <string>
#include <string_view>

// Conversions between UTF-8, UTF-16 ("wide" text) and UTF-32. None of them throws on invalid input: a broken
// sequence is dropped, together with the unit that broke it.

namespace corvane {

constexpr bool isHighSurrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

constexpr bool isLowSurrogate(char32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

constexpr char32_t combineSurrogates(char32_t high, char32_t low)
{
    return ((high & 0x3FF) << 10 | (low & 0x3FF)) + 0x10000;
}

constexpr bool isUtf8Continuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

std::u16string utf8ToWide(std::string_view text);
std::string wideToUtf8(std::u16string_view text);
std::u16string utf8ToUtf16(std::string_view text);
std::u16string utf16ToWide(std::u16string_view text);
std::string utf32ToUtf8(std::u32string_view text);
std::u16string utf32ToWide(std::u32string_view text);

/// Empty for a surrogate and for a value above U+10FFFF.
std::string codePointToUtf8(char32_t codePoint);

/// Strict, since a path with a piece missing names another file: any invalid sequence gives an empty result.
std::u16string pathToWide(std::string_view path);

} // namespace corvane
