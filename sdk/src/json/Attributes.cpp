#include <corvane/json/Attributes.h>

#include <corvane/json/FlatObject.h>
#include <corvane/utils/Base64.h>

namespace corvane::utils {

namespace {

constexpr std::string_view kTag = "_BASE64_";

} // namespace

std::string attributesToJson(const AttributeMap& attributes)
{
    jsmn::FlatObject tagged;
    for (const auto& [name, value] : attributes)
        tagged.emplace(name, std::string(kTag) + base64Encode(value));
    return jsmn::writeFlatObject(tagged);
}

void attributesFromJson(AttributeMap& attributes, const std::string& json)
{
    if (json.empty())
        return;
    attributes = jsmn::parseFlatObject(json);
    for (auto& [name, value] : attributes) {
        if (value.starts_with(kTag))
            value = base64Decode(std::string_view(value).substr(kTag.size()));
    }
}

std::string attributeValue(const AttributeMap& attributes, const std::string& name)
{
    const auto found = attributes.find(name);
    return found == attributes.end() ? "" : found->second;
}

void setAttribute(AttributeMap& attributes, const std::string& name, const std::string& value)
{
    if (value.empty())
        attributes.erase(name);
    else
        attributes[name] = value;
}

} // namespace corvane::utils
