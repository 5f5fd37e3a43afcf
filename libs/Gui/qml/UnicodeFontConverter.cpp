#include <Gui/qml/UnicodeFontConverter.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace Gui {
namespace {

using Font = UnicodeFontConverter::Font;
using enum UnicodeFontConverter::FontFamily;
using enum UnicodeFontConverter::Style;
using enum UnicodeFontConverter::Weight;

constexpr char32_t lettersPerCase = 26;

struct Alphabet
{
    char32_t capitalA;
    Font font;

    char32_t smallA() const { return capitalA == U'A' ? U'a' : capitalA + lettersPerCase; }
};

constexpr Alphabet alphabets[] = {
    {U'A', {Serif, NormalStyle, NormalWeight}},        {0x1D400, {Serif, NormalStyle, BoldWeight}},
    {0x1D49C, {Serif, CursiveStyle, NormalWeight}},    {0x1D4D0, {Serif, CursiveStyle, BoldWeight}},
    {0x1D434, {Serif, ItalicStyle, NormalWeight}},     {0x1D468, {Serif, ItalicStyle, BoldWeight}},
    {0x1D5A0, {SansSerif, NormalStyle, NormalWeight}}, {0x1D5D4, {SansSerif, NormalStyle, BoldWeight}},
    {0x1D608, {SansSerif, ItalicStyle, NormalWeight}}, {0x1D63C, {SansSerif, ItalicStyle, BoldWeight}},
};

/// A letter that Unicode had among its symbols already, and whose place in its alphabet is left empty.
struct Gap
{
    char32_t reserved;
    char32_t symbol;
};

constexpr Gap gaps[] = {
    {0x1D455, 0x210E}, {0x1D49D, 0x212C}, {0x1D4A0, 0x2130}, {0x1D4A1, 0x2131}, {0x1D4A3, 0x210B}, {0x1D4A4, 0x2110},
    {0x1D4A7, 0x2112}, {0x1D4A8, 0x2133}, {0x1D4AD, 0x211B}, {0x1D4BA, 0x212F}, {0x1D4BC, 0x210A}, {0x1D4C4, 0x2134},
};

struct Letter
{
    Font font;
    bool isSmall;
    /// From 0 for A to 25 for Z.
    char32_t position;
};

std::optional<Letter> readLetter(char32_t codePoint)
{
    if (const auto* gap = std::ranges::find(gaps, codePoint, &Gap::symbol); gap != std::end(gaps))
        codePoint = gap->reserved;
    for (const Alphabet& alphabet : alphabets) {
        for (const char32_t a : {alphabet.capitalA, alphabet.smallA()}) {
            if (codePoint >= a && codePoint < a + lettersPerCase)
                return Letter{alphabet.font, a != alphabet.capitalA, codePoint - a};
        }
    }
    return std::nullopt;
}

/// Nothing if an attribute is none of the enumerators.
std::optional<char32_t> writeLetter(Letter letter)
{
    if (letter.font.style == CursiveStyle)
        letter.font.family = Serif;
    const auto* alphabet = std::ranges::find(alphabets, letter.font, &Alphabet::font);
    if (alphabet == std::end(alphabets))
        return std::nullopt;
    const char32_t codePoint = (letter.isSmall ? alphabet->smallA() : alphabet->capitalA) + letter.position;
    const auto* gap = std::ranges::find(gaps, codePoint, &Gap::reserved);
    return gap == std::end(gaps) ? codePoint : gap->symbol;
}

std::vector<Font> letterFonts(const QString& text)
{
    std::vector<Font> fonts;
    for (const char32_t codePoint : text.toStdU32String()) {
        if (const auto letter = readLetter(codePoint))
            fonts.push_back(letter->font);
    }
    return fonts;
}

template <typename Attribute>
Attribute commonOrDefault(const std::vector<Font>& fonts, Attribute Font::*attribute)
{
    const bool isCommon =
        !fonts.empty() && std::ranges::adjacent_find(fonts, std::not_equal_to(), attribute) == fonts.end();
    return (isCommon ? fonts.front() : Font()).*attribute;
}

} // namespace

template <typename Attribute>
void UnicodeFontConverter::changeText(Attribute Font::*attribute, Attribute value)
{
    if (m_text.isEmpty())
        return;
    std::u32string codePoints = m_text.toStdU32String();
    for (char32_t& codePoint : codePoints) {
        if (auto letter = readLetter(codePoint)) {
            letter->font.*attribute = value;
            codePoint = writeLetter(*letter).value_or(codePoint);
        }
    }
    setText(QString::fromStdU32String(codePoints));
    emit textFontChanged();
}

void UnicodeFontConverter::setFontFamily(FontFamily family)
{
    if (std::exchange(m_font.family, family) == family)
        return;
    emit fontFamilyChanged();
    changeText(&Font::family, family);
}

void UnicodeFontConverter::setStyle(Style style)
{
    if (std::exchange(m_font.style, style) == style)
        return;
    emit styleChanged();
    changeText(&Font::style, style);
}

void UnicodeFontConverter::setWeight(Weight weight)
{
    if (std::exchange(m_font.weight, weight) == weight)
        return;
    emit weightChanged();
    changeText(&Font::weight, weight);
}

void UnicodeFontConverter::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged();

    const std::vector<Font> fonts = letterFonts(m_text);
    if (const bool hasLetters = !fonts.empty(); std::exchange(m_isSupported, hasLetters) != hasLetters)
        emit isSupportedChanged();

    m_font = {commonOrDefault(fonts, &Font::family), commonOrDefault(fonts, &Font::style),
              commonOrDefault(fonts, &Font::weight)};
    emit fontFamilyChanged();
    emit styleChanged();
    emit weightChanged();
}

} // namespace Gui
