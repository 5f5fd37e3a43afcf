#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace corvane::tiktokreceiver {

/// The member's text, or an empty one unless `json` is an object with a string under that key.
inline std::string lenientText(const nlohmann::json& json, const char* key)
{
    const auto member = json.find(key);
    return member != json.end() && member->is_string() ? member->get<std::string>() : std::string();
}

} // namespace corvane::tiktokreceiver
