#include "records/JsonFields.h"

namespace corvane::tiktokutils {
namespace {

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

} // namespace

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
