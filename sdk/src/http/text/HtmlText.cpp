#include <corvane/http/text/HtmlText.h>

#include <corvane/utils/Ascii.h>
#include <corvane/utils/Encoding.h>
#include <corvane/utils/Regex.h>
#include <corvane/utils/Text.h>

#include <algorithm>
#include <span>

namespace corvane::http {

namespace {

struct Entity
{
    std::string_view name;
    char32_t codePoint;
};

constexpr Entity anyCaseEntities[] = {
    {"quot", 0x0022},   {"amp", 0x0026},    {"lt", 0x003C},     {"gt", 0x003E},     {"nbsp", 0x00A0},
    {"iexcl", 0x00A1},  {"cent", 0x00A2},   {"pound", 0x00A3},  {"curren", 0x00A4}, {"yen", 0x00A5},
    {"brvbar", 0x00A6}, {"sect", 0x00A7},   {"uml", 0x00A8},    {"copy", 0x00A9},   {"ordf", 0x00AA},
    {"laquo", 0x00AB},  {"not", 0x00AC},    {"shy", 0x00AD},    {"reg", 0x00AE},    {"macr", 0x00AF},
    {"deg", 0x00B0},    {"plusmn", 0x00B1}, {"sup2", 0x00B2},   {"sup3", 0x00B3},   {"acute", 0x00B4},
    {"micro", 0x00B5},  {"para", 0x00B6},   {"middot", 0x00B7}, {"cedil", 0x00B8},  {"sup1", 0x00B9},
    {"ordm", 0x00BA},   {"raquo", 0x00BB},  {"frac14", 0x00BC}, {"frac12", 0x00BD}, {"frac34", 0x00BE},
    {"iquest", 0x00BF}, {"times", 0x00D7},  {"divide", 0x00F7}, {"szlig", 0x00DF},  {"lsquo", 0x2018},
    {"rsquo", 0x2019},  {"euro", 0x20AC},
};

constexpr Entity exactCaseEntities[] = {
    {"ETH", 0x00D0},    {"eth", 0x00F0},    {"THORN", 0x00DE},  {"thorn", 0x00FE},  {"AElig", 0x00C6},
    {"aelig", 0x00E6},  {"OElig", 0x0152},  {"oelig", 0x0153},  {"Aring", 0x00C5},  {"Oslash", 0x00D8},
    {"Ccedil", 0x00C7}, {"ccedil", 0x00E7}, {"Ntilde", 0x00D1}, {"ntilde", 0x00F1},
};

std::optional<std::string> lookUp(std::span<const Entity> entities, std::string_view name)
{
    const auto found = std::ranges::find(entities, name, &Entity::name);
    return found == entities.end() ? std::nullopt : std::optional(codePointToUtf8(found->codePoint));
}

} // namespace

std::string DecodeHtmlEntities(std::string_view text)
{
    return DecodeNamedEntities(DecodeDecimalCharRefs(DecodeHexCharRefs(text)));
}

std::string DecodeHexCharRefs(std::string_view text)
{
    return unescapeUnicode(text, "&#0?x([0-9a-fA-F]+);");
}

std::string DecodeDecimalCharRefs(std::string_view text)
{
    return regexReplace(text, R"(&#(\d+);)", [](const RegexMatch& match) {
        const auto codePoint = ascii::parseInteger<std::uint32_t>(match[1]);
        return codePoint ? codePointToUtf8(*codePoint) : std::string(match[1]);
    });
}

std::string DecodeNamedEntities(std::string_view text)
{
    return regexReplace(text, "&([a-zA-Z]+);", [](const RegexMatch& match) {
        const std::string name(match[1]);
        return LookupHtmlEntity(name).value_or(LookupHtmlEntityExact(name).value_or(name));
    });
}

std::string UnescapeJsString(std::string_view text)
{
    return regexReplace(text, R"(\\([\\/"n]))",
                        [](const RegexMatch& match) { return std::string(match[1] == "n" ? "\n" : match[1]); });
}

std::string DecodeHexByteEscapes(std::string_view text)
{
    return regexReplace(text, R"(\\x([0-9a-fA-F]{2}))", [](const RegexMatch& match) {
        return codePointToUtf8(ascii::parseInteger<std::uint8_t>(match[1], 16).value());
    });
}

std::string UnescapeUnicodeEscapes(std::string_view text)
{
    return unescapeUnicode(text);
}

std::optional<std::string> LookupHtmlEntity(std::string_view name)
{
    return lookUp(anyCaseEntities, ascii::toLower(name));
}

std::optional<std::string> LookupHtmlEntityExact(std::string_view name)
{
    return lookUp(exactCaseEntities, name);
}

} // namespace corvane::http
