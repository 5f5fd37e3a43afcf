#pragma once

#include <corvane/json/Attributes.h>

#include <mutex>
#include <string>

namespace corvane {

/// A base that gives an object an attribute map. The map has a mutex of its own, under which nothing else is
/// called, so any thread may use it while holding any other lock.
class EnableAttribute
{
public:
    /// Empty when the name is absent.
    std::string attributeValue(const std::string& name) const;
    /// The map in its stored form.
    std::string attributesJson() const;

protected:
    /// Starts from a stored form; without one the map is empty.
    explicit EnableAttribute(const std::string& json = {});
    ~EnableAttribute() = default;

    /// An empty value removes the name. Returns whether the value changed, and so has to be stored.
    bool updateAttribute(const std::string& name, const std::string& value);
    /// Sets the value only where the name is absent, at one look. Returns whether it did.
    bool updateAttributeIfAbsent(const std::string& name, const std::string& value);

private:
    mutable std::mutex m_attributesMutex;
    utils::AttributeMap m_attributes;
};

} // namespace corvane
