#include <corvane/utils/Encoding.h>

#include <array>
#include <optional>

namespace corvane {

namespace {

constexpr char32_t firstSupplementary = 0x10000;

/// The lowest code point that needs 0, 1, 2 and 3 continuation bytes.
constexpr std::array<char32_t, 4> lowestCodePoint = {0, 0x80, 0x800, firstSupplementary};

constexpr bool isValid(char32_t codePoint)
{
    return codePoint <= 0x10FFFF && !isHighSurrogate(codePoint) && !isLowSurrogate(codePoint);
}

template <class Unit>
Unit takeUnit(std::basic_string_view<Unit>& text)
{
    const Unit unit = text.front();
    text.remove_prefix(1);
    return unit;
}

std::optional<char32_t> takeCodePoint(std::string_view& text)
{
    const auto lead = static_cast<unsigned char>(takeUnit(text));
    if (lead < 0x80)
        return lead;
    if (lead < 0xC2 || lead > 0xF4)
        return std::nullopt;

    const int continuations = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t codePoint = lead & (0x3F >> continuations);
    for (int i = 0; i < continuations; ++i) {
        const char byte = text.empty() ? '\0' : takeUnit(text);
        if (!isUtf8Continuation(byte))
            return std::nullopt;
        codePoint = codePoint << 6 | (byte & 0x3F);
    }
    if (codePoint < lowestCodePoint[continuations] || !isValid(codePoint))
        return std::nullopt;
    return codePoint;
}

std::optional<char32_t> takeCodePoint(std::u16string_view& text)
{
    const char16_t first = takeUnit(text);
    if (isValid(first))
        return first;
    if (isLowSurrogate(first) || text.empty())
        return std::nullopt;
    const char16_t second = takeUnit(text);
    return isLowSurrogate(second) ? std::optional(combineSurrogates(first, second)) : std::nullopt;
}

std::optional<char32_t> takeCodePoint(std::u32string_view& text)
{
    const char32_t codePoint = takeUnit(text);
    return isValid(codePoint) ? std::optional(codePoint) : std::nullopt;
}

void append(std::string& text, char32_t codePoint)
{
    static constexpr std::array<char32_t, 4> leadMark = {0, 0xC0, 0xE0, 0xF0};
    int continuations = 3;
    while (codePoint < lowestCodePoint[continuations])
        --continuations;

    text += static_cast<char>(leadMark[continuations] | codePoint >> 6 * continuations);
    while (continuations-- > 0)
        text += static_cast<char>(0x80 | (codePoint >> 6 * continuations & 0x3F));
}

void append(std::u16string& text, char32_t codePoint)
{
    if (codePoint < firstSupplementary) {
        text += static_cast<char16_t>(codePoint);
        return;
    }
    text += static_cast<char16_t>(0xD800 | (codePoint - firstSupplementary) >> 10);
    text += static_cast<char16_t>(0xDC00 | (codePoint & 0x3FF));
}

template <class Output, class Input>
Output convert(Input text)
{
    Output output;
    output.reserve(text.size());
    while (!text.empty()) {
        if (const auto codePoint = takeCodePoint(text))
            append(output, *codePoint);
    }
    return output;
}

} // namespace

std::u16string utf8ToWide(std::string_view text)
{
    return convert<std::u16string>(text);
}

std::string wideToUtf8(std::u16string_view text)
{
    return convert<std::string>(text);
}

std::u16string utf8ToUtf16(std::string_view text)
{
    return utf8ToWide(text);
}

std::u16string utf16ToWide(std::u16string_view text)
{
    return convert<std::u16string>(text);
}

std::string utf32ToUtf8(std::u32string_view text)
{
    return convert<std::string>(text);
}

std::u16string utf32ToWide(std::u32string_view text)
{
    return convert<std::u16string>(text);
}

std::string codePointToUtf8(char32_t codePoint)
{
    return utf32ToUtf8({&codePoint, 1});
}

std::u16string pathToWide(std::string_view path)
{
    std::u16string wide = utf8ToWide(path);
    return wideToUtf8(wide) == path ? wide : std::u16string();
}

} // namespace corvane
