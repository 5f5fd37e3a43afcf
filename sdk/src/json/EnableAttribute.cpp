#include <corvane/json/EnableAttribute.h>

namespace corvane {

EnableAttribute::EnableAttribute(const std::string& json)
{
    utils::attributesFromJson(m_attributes, json);
}

std::string EnableAttribute::attributeValue(const std::string& name) const
{
    const std::lock_guard lock(m_attributesMutex);
    return utils::attributeValue(m_attributes, name);
}

std::string EnableAttribute::attributesJson() const
{
    const std::lock_guard lock(m_attributesMutex);
    return utils::attributesToJson(m_attributes);
}

bool EnableAttribute::updateAttribute(const std::string& name, const std::string& value)
{
    const std::lock_guard lock(m_attributesMutex);
    if (utils::attributeValue(m_attributes, name) == value)
        return false;
    utils::setAttribute(m_attributes, name, value);
    return true;
}

bool EnableAttribute::updateAttributeIfAbsent(const std::string& name, const std::string& value)
{
    const std::lock_guard lock(m_attributesMutex);
    if (value.empty() || !utils::attributeValue(m_attributes, name).empty())
        return false;
    utils::setAttribute(m_attributes, name, value);
    return true;
}

} // namespace corvane
