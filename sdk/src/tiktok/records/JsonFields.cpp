#include "records/JsonFields.h"

#include <corvane/utils/Encoding.h>

#include <charconv>

namespace corvane::tiktokutils {
namespace {

constexpr std::string_view unitEscape = "\\u";
constexpr std::size_t unitEscapeLength = unitEscape.size() + 4;
constexpr std::string_view replacementEscape = "\\ufffd";
/// U+FFFD in UTF-8.
constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

constexpr int notAnObjectErrorId = 114;
constexpr int missingKeyErrorId = 403;
constexpr int notAListErrorId = 115;

const Json* follow(const Json& root, const tiktokreceiver::JsonPath& path)
{
    const Json* node = &root;
    for (auto key = path.begin(); node && key != path.end(); ++key)
        node = findMember(*node, *key);
    return node;
}

/// The UTF-16 unit whose escape starts `text`, if one does.
std::optional<char32_t> unitAt(std::string_view text)
{
    std::uint16_t unit = 0;
    if (!text.starts_with(unitEscape) || text.size() < unitEscapeLength)
        return std::nullopt;
    const char* end = text.data() + unitEscapeLength;
    if (std::from_chars(text.data() + unitEscape.size(), end, unit, 16).ptr != end)
        return std::nullopt;
    return unit;
}

/// The length of a whole pair's escapes at the start of `text`, or 0 where the escape there is none of a pair.
std::size_t pairLengthAt(std::string_view text)
{
    const auto high = unitAt(text);
    const auto low = high ? unitAt(text.substr(unitEscapeLength)) : std::nullopt;
    return high && low && isHighSurrogate(*high) && isLowSurrogate(*low) ? 2 * unitEscapeLength : 0;
}

/// What stands in the text for the escape that starts `text`, and how long that escape is.
std::pair<std::string_view, std::size_t> escapeAt(std::string_view text)
{
    if (const std::size_t pair = pairLengthAt(text))
        return {text.substr(0, pair), pair};
    const auto unit = unitAt(text);
    if (!unit)
        return {text.substr(0, 2), 2};
    const bool lone = isHighSurrogate(*unit) || isLowSurrogate(*unit);
    return {lone ? replacementEscape : text.substr(0, unitEscapeLength), unitEscapeLength};
}

/// The text with each escape of a lone surrogate replaced. A backslash is only ever met in a string, and each escape
/// is stepped over whole, so that an escaped backslash before a "u" is not taken for the start of another escape.
std::string withLoneSurrogatesReplaced(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    while (!text.empty()) {
        if (text.front() != '\\' || text.size() < 2) {
            result += text.front();
            text.remove_prefix(1);
            continue;
        }
        const auto [replacement, length] = escapeAt(text);
        result += replacement;
        text.remove_prefix(length);
    }
    return result;
}

} // namespace

Json parseDocument(std::string_view text)
{
    return Json::parse(text.find(unitEscape) == std::string_view::npos ? std::string(text)
                                                                       : withLoneSurrogatesReplaced(text));
}

const Json* findMember(const Json& node, std::string_view key)
{
    const auto member = node.find(key);
    return member == node.end() || member->is_null() ? nullptr : &*member;
}

std::string textOf(const Json& node, std::string_view key)
{
    const Json* value = findMember(node, key);
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

std::optional<std::int64_t> integerOf(const Json& node, std::string_view key)
{
    if (const Json* value = findMember(node, key); value && value->is_number())
        return value->get<std::int64_t>();
    return std::nullopt;
}

std::optional<std::int32_t> smallIntegerOf(const Json& node, std::string_view key)
{
    if (const Json* value = findMember(node, key); value && (value->is_number() || value->is_boolean()))
        return value->get<std::int32_t>();
    return std::nullopt;
}

std::optional<bool> flagOf(const Json& node, std::string_view key)
{
    if (const Json* value = findMember(node, key); value && value->is_boolean())
        return value->get<bool>();
    return std::nullopt;
}

std::string idOf(const Json& node, std::string_view key)
{
    const Json* value = findMember(node, key);
    if (value && value->is_number_unsigned())
        return std::to_string(value->get<std::uint64_t>());
    if (value && value->is_number_integer())
        return std::to_string(value->get<std::int64_t>());
    const std::string text = value && value->is_string() ? value->get<std::string>() : std::string();
    // A lone surrogate reads as U+FFFD: "\ud800116" and "\udbff116" would both name the same post, file and row.
    return text.find(replacementCharacter) == std::string::npos ? text : std::string();
}

const Json& firstElementOf(const Json& node, const std::string& key)
{
    const Json& member = node.at(key);
    if (member.is_structured() && member.empty())
        throw Json::out_of_range::create(missingKeyErrorId, "key '" + key + "' not found", nullptr);
    return member.front();
}

const Json& getJsonPointerByPaths(const Json& root, const tiktokreceiver::JsonPaths& paths)
{
    for (const auto& path : paths) {
        if (const Json* node = follow(root, path))
            return *node;
    }
    throwMissingKeys("getJsonPointerByPaths: JSON does not contain requested sequence of keys");
}

void requireObject(const Json& node, const std::string& recordName)
{
    if (!node.is_object()) {
        throw Json::parse_error::create(notAnObjectErrorId, 0, "For " + recordName + " parsing JSON must be an object",
                                        nullptr);
    }
}

void requireList(const Json& node, const std::string& listName)
{
    if (!node.is_structured())
        throw Json::parse_error::create(notAListErrorId, 0, "For " + listName + " parsing JSON must be a list",
                                        nullptr);
}

void throwMissingKeys(const std::string& text)
{
    throw Json::parse_error::create(missingKeyErrorId, 0, text, nullptr);
}

} // namespace corvane::tiktokutils
