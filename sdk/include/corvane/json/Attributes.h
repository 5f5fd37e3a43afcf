#pragma once

#include <map>
#include <string>

namespace corvane::utils {

/// The free attributes of a subscription or media item, by name. Values may hold any bytes.
using AttributeMap = std::map<std::string, std::string>;

/// The stored form: a flat JSON object with every value as "_BASE64_" and its base64 text.
std::string attributesToJson(const AttributeMap& attributes);

/// Replaces the map by the stored form's content, taking untagged values as they are. An empty text leaves the map
/// alone; a broken one empties it.
void attributesFromJson(AttributeMap& attributes, const std::string& json);

/// Empty when the name is absent.
std::string attributeValue(const AttributeMap& attributes, const std::string& name);

/// An empty value removes the name.
void setAttribute(AttributeMap& attributes, const std::string& name, const std::string& value);

} // namespace corvane::utils
