#include <corvane/utils/LoggableText.h>

#include <corvane/utils/Encoding.h>

#include <array>
#include <optional>

namespace corvane {

namespace {

constexpr char32_t deleteCharacter = 0x7F;
constexpr char32_t firstC1 = 0x80;
constexpr char32_t lastC1 = 0x9F;
constexpr char32_t lineSeparator = 0x2028;
constexpr char32_t paragraphSeparator = 0x2029;

constexpr std::string_view hexDigits = "0123456789abcdef";

/// Marks that turn the order in which a terminal or an editor shows the text around.
bool isBidiControl(char32_t code)
{
    constexpr char32_t arabicLetterMark = 0x061C;
    return code == arabicLetterMark || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E) ||
           (code >= 0x2066 && code <= 0x2069);
}

std::string byteEscape(unsigned char code)
{
    switch (code) {
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    default:
        return std::string("\\x") + hexDigits[code >> 4] + hexDigits[code & 0xF];
    }
}

std::string codePointEscape(char32_t code)
{
    std::string digits;
    for (; code != 0; code >>= 4)
        digits.insert(digits.begin(), hexDigits[code & 0xF]);
    return "\\u{" + digits + "}";
}

/// The code point of a well-formed UTF-8 sequence at the start of `text`, and its length.
struct Decoded
{
    char32_t code;
    std::size_t length;
};

std::optional<Decoded> decodeUtf8(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    char32_t code = 0;
    if (lead < 0x80)
        return Decoded{lead, 1};
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, code = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, code = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, code = lead & 0x07;
    else
        return std::nullopt;
    if (text.size() < length)
        return std::nullopt;
    for (std::size_t index = 1; index < length; ++index) {
        if (!isUtf8Continuation(text[index]))
            return std::nullopt;
        code = code << 6 | (static_cast<unsigned char>(text[index]) & 0x3F);
    }
    constexpr std::array<char32_t, 5> smallest = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || isHighSurrogate(code) || isLowSurrogate(code))
        return std::nullopt;
    return Decoded{code, length};
}

} // namespace

bool isControlCharacter(char32_t code)
{
    return code < 0x20 || code == deleteCharacter || (code >= firstC1 && code <= lastC1) || code == lineSeparator ||
           code == paragraphSeparator || isBidiControl(code);
}

bool holdsControlCharacter(std::string_view text)
{
    while (!text.empty()) {
        const auto decoded = decodeUtf8(text);
        if (decoded && isControlCharacter(decoded->code))
            return true;
        text.remove_prefix(decoded ? decoded->length : 1);
    }
    return false;
}

std::string escapeControls(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    while (!text.empty()) {
        const auto decoded = decodeUtf8(text);
        if (!decoded)
            result += byteEscape(static_cast<unsigned char>(text[0]));
        else if (!isControlCharacter(decoded->code))
            result += text.substr(0, decoded->length);
        else if (decoded->length == 1)
            result += byteEscape(static_cast<unsigned char>(decoded->code));
        else
            result += codePointEscape(decoded->code);
        text.remove_prefix(decoded ? decoded->length : 1);
    }
    return result;
}

std::string cutText(std::string_view text, std::size_t maximum)
{
    if (text.size() <= maximum)
        return std::string(text);
    std::size_t kept = maximum;
    while (kept > 0 && isUtf8Continuation(text[kept]))
        --kept;
    return std::string(text.substr(0, kept)) + "... (" + std::to_string(text.size() - kept) + " more bytes)";
}

std::string loggableText(std::string_view text, std::size_t maximum)
{
    return escapeControls(cutText(text, maximum));
}

} // namespace corvane
