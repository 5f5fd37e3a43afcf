#pragma once

#include <corvane/tiktok/records/JsonParserSettings.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// The rules by which single fields of the service's JSON are read.
namespace corvane::tiktokutils {

using Json = nlohmann::json;

/// Reads one of the service's answers. An escape of half a surrogate pair without its other half reads as U+FFFD, so
/// that one odd text in one record leaves the rest of the answer readable. Throws `Json::parse_error` as `parse` does.
Json parseDocument(std::string_view text);

/// The value of `key`; null when `node` is no object, lacks the key or holds null there.
const Json* findMember(const Json& node, std::string_view key);

// These four never fail: a missing value, or one of another kind, reads as empty or absent.
std::string textOf(const Json& node, std::string_view key);
std::optional<std::int64_t> integerOf(const Json& node, std::string_view key);
std::optional<std::int32_t> smallIntegerOf(const Json& node, std::string_view key); ///< Takes a boolean as 0 or 1.
std::optional<bool> flagOf(const Json& node, std::string_view key);
/// An id given as a text, or as a whole number, which some answers send in its place; empty for any other value, and
/// for a text that holds U+FFFD, which a lone surrogate reads as: ids that differ there would read as one.
std::string idOf(const Json& node, std::string_view key);

/// The first element of the member `key`, or the member itself when it is a single value. An empty
/// list fails like a missing key.
const Json& firstElementOf(const Json& node, const std::string& key);

/// The node at the first of the paths that can be followed from `root`; throws when none can.
const Json& getJsonPointerByPaths(const Json& root, const tiktokreceiver::JsonPaths& paths);

/// Throws unless the node from which the record called `recordName` is to be read is an object.
void requireObject(const Json& node, const std::string& recordName);

/// Throws unless the node holds a list: an array, or an object of elements.
void requireList(const Json& node, const std::string& listName);

[[noreturn]] void throwMissingKeys(const std::string& text);

} // namespace corvane::tiktokutils
