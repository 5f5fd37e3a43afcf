#include <corvane/runtime/KeyValueMap.h>

#include <corvane/utils/Ascii.h>

#include <boost/lexical_cast.hpp>

namespace corvane {

void KeyValueMap::set(std::string key, std::string value)
{
    m_entries.insert_or_assign(std::move(key), std::move(value));
}

void KeyValueMap::remove(std::string_view key)
{
    if (const auto entry = m_entries.find(key); entry != m_entries.end())
        m_entries.erase(entry);
}

void KeyValueMap::merge(const KeyValueMap& other)
{
    for (const auto& [key, value] : other)
        set(key, value);
}

std::optional<std::string> KeyValueMap::find(std::string_view key) const
{
    const auto entry = m_entries.find(key);
    return entry == m_entries.end() ? std::nullopt : std::optional(entry->second);
}

std::string KeyValueMap::value(std::string_view key, std::string defaultValue) const
{
    return find(key).value_or(std::move(defaultValue));
}

bool KeyValueMap::getBool(std::string_view key) const
{
    const auto text = find(key);
    return text && (ascii::equalsIgnoreCase(*text, "true") || boost::lexical_cast<std::int32_t>(*text) != 0);
}

} // namespace corvane
