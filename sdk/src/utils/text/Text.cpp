#include <corvane/utils/Text.h>

#include <corvane/utils/Ascii.h>
#include <corvane/utils/Encoding.h>
#include <corvane/utils/Regex.h>

#include <boost/core/demangle.hpp>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace corvane {

namespace {

constexpr auto npos = std::string_view::npos;

/// `findSeparator` gives the position of the first separator in a text.
template <class Find>
std::vector<std::string> split(std::string_view text, std::size_t separatorLength, Compress compress,
                               Find findSeparator)
{
    std::vector<std::string> pieces;
    for (auto position = findSeparator(text); position != npos; position = findSeparator(text)) {
        if (position > 0 || pieces.empty() || compress == Compress::Off)
            pieces.emplace_back(text.substr(0, position));
        text.remove_prefix(position + separatorLength);
    }
    pieces.emplace_back(text);
    return pieces;
}

struct Escape
{
    std::size_t begin;
    std::size_t end;
    char32_t value;
};

std::string decodeEscapes(std::string_view text, const std::vector<Escape>& escapes)
{
    if (escapes.empty())
        return std::string(text);

    std::string decoded;
    std::size_t copied = 0;
    for (auto escape = escapes.begin(); escape != escapes.end(); ++escape) {
        decoded += wideToUtf8(utf8ToWide(text.substr(copied, escape->begin - copied)));
        char32_t codePoint = escape->value;
        const auto next = escape + 1;
        if (isHighSurrogate(codePoint) && next != escapes.end() && next->begin == escape->end &&
            isLowSurrogate(next->value)) {
            codePoint = combineSurrogates(codePoint, next->value);
            escape = next;
        }
        decoded += codePointToUtf8(codePoint);
        copied = escape->end;
    }
    return decoded + wideToUtf8(utf8ToWide(text.substr(copied)));
}

char32_t parseHexCode(std::string_view digits)
{
    std::uint32_t code = 0;
    const std::errc error = std::from_chars(digits.data(), digits.data() + digits.size(), code, 16).ec;
    if (error == std::errc::result_out_of_range)
        throw std::out_of_range("character code out of range");
    if (error != std::errc())
        throw std::invalid_argument("invalid character code");
    return code;
}

constexpr char16_t fullWidth(char16_t character)
{
    constexpr char16_t offset = 0xFEE0;
    return character + offset;
}

/// Bidirectional embeddings, overrides, isolates and marks, which reorder what stands around them, and the
/// characters of no width. All of them lie in the basic plane.
constexpr bool isInvisibleControl(char16_t unit)
{
    const auto within = [unit](char16_t first, char16_t last) { return unit >= first && unit <= last; };
    return within(u'\u202A', u'\u202E') || within(u'\u2066', u'\u2069') || within(u'\u200B', u'\u200F') ||
           unit == u'\u061C' || unit == u'\u2060' || unit == u'\uFEFF';
}

std::string toFullWidth(std::string_view text, std::u16string_view characters)
{
    std::u16string wide = utf8ToWide(text);
    for (char16_t& unit : wide) {
        if (characters.find(unit) != npos)
            unit = fullWidth(unit);
    }
    return wideToUtf8(wide);
}

} // namespace

std::vector<std::string> splitTrimmed(std::string_view text, char separator, Compress compress)
{
    return splitTrimmed(text, std::string_view(&separator, 1), compress);
}

std::vector<std::string> splitTrimmed(std::string_view text, std::string_view separators, Compress compress)
{
    return split(ascii::trim(text), 1, compress, [&](std::string_view rest) { return rest.find_first_of(separators); });
}

std::pair<std::string, std::string> splitOnce(std::string_view text, std::string_view separator)
{
    const auto position = separator.empty() ? npos : text.find(separator);
    if (position == npos)
        return {std::string(text), {}};
    return {std::string(text.substr(0, position)), std::string(text.substr(position + separator.size()))};
}

std::vector<std::string> splitAll(std::string_view text, std::string_view separator, Compress compress)
{
    return split(text, separator.size(), compress,
                 [&](std::string_view rest) { return separator.empty() ? npos : rest.find(separator); });
}

std::string shortTypeName(const std::string& typeName)
{
    std::string name = boost::core::demangle(typeName.c_str());
    if (const auto arguments = name.find('<'); arguments != npos)
        name.replace(arguments, npos, "<...>");
    const auto scope = name.rfind("::");
    return scope == npos ? std::string() : name.substr(scope + 2);
}

std::string unescapeUnicode(std::string_view text)
{
    // Every string of every JSON answer passes through here, which is too often for a regular expression.
    constexpr std::string_view prefix = "\\u";
    constexpr std::size_t digitCount = 4;
    std::vector<Escape> escapes;
    for (auto begin = text.find(prefix); begin != npos; begin = text.find(prefix, begin + prefix.size())) {
        const std::string_view digits = text.substr(begin + prefix.size(), digitCount);
        const auto value = ascii::parseInteger<std::uint16_t>(digits, 16);
        if (value && digits.size() == digitCount)
            escapes.push_back({begin, begin + prefix.size() + digitCount, *value});
    }
    return decodeEscapes(text, escapes);
}

std::string unescapeUnicode(std::string_view text, std::string_view pattern)
{
    std::vector<Escape> escapes;
    for (const RegexMatch& match : regexSearchAll(text, pattern))
        guardedRegexCall(pattern, [&] { escapes.push_back({match.begin, match.end, parseHexCode(match[1])}); });
    return decodeEscapes(text, escapes);
}

std::string withoutInvisibleControls(std::string_view text)
{
    std::u16string wide = utf8ToWide(text);
    std::erase_if(wide, isInvisibleControl);
    return wideToUtf8(wide);
}

std::string toFullWidthFileName(std::string_view text)
{
    return toFullWidthEdges(toFullWidth(withoutInvisibleControls(text), uR"("*/:<>?\|)"));
}

std::string toFullWidthEdges(std::string_view text)
{
    // A space becomes U+FF00, not the ideographic space: existing folders are named that way.
    std::u16string wide = utf8ToWide(text);
    // A leading dot would hide the file.
    if (wide.starts_with(u' ') || wide.starts_with(u'.'))
        wide.front() = fullWidth(wide.front());
    if (wide.ends_with(u' ') || wide.ends_with(u'.'))
        wide.back() = fullWidth(wide.back());
    return wideToUtf8(wide);
}

std::string toFullWidthPunctuation(std::string_view text)
{
    return toFullWidth(text, uR"(!"#$%&'()*+,-./:;<=>?@[\]^_`{|}~)");
}

std::string utils::sanitizeFileName(std::string_view name)
{
    static constexpr std::array deviceNames = {"CON", "PRN", "NUL", "AUX", "COM", "LPT", "CLOCK"};
    static constexpr std::string_view forbidden = R"(\/:?"<>|)";

    std::string safe(name);
    if (std::ranges::any_of(deviceNames, [&](const char* device) { return ascii::equalsIgnoreCase(name, device); }))
        safe.insert(0, "_");
    std::ranges::replace_if(
        safe, [](char c) { return forbidden.find(c) != npos; }, '_');
    return safe;
}

std::string utils::shortenText(std::string_view text, std::size_t maximum)
{
    const auto prefix = [](std::string_view whole, std::size_t length) {
        while (length > 0 && length < whole.size() && isUtf8Continuation(whole[length]))
            --length;
        return std::string(whole.substr(0, length));
    };
    const auto bothSpace = [](char a, char b) { return ascii::isSpace(a) && ascii::isSpace(b); };

    std::string collapsed = prefix(text, 2 * std::min(maximum, text.size()));
    collapsed.erase(std::unique(collapsed.begin(), collapsed.end(), bothSpace), collapsed.end());
    return collapsed.size() > maximum ? prefix(collapsed, maximum) + " ... " : collapsed;
}

} // namespace corvane
