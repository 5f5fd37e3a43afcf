#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

/// Named text values in byte-wise order of their keys, such as the creation parameters of a queued element.
class KeyValueMap
{
    using Entries = std::map<std::string, std::string, std::less<>>;

public:
    using iterator = Entries::const_iterator;
    using const_iterator = iterator;

    void set(std::string key, std::string value);
    void remove(std::string_view key);
    /// Takes every entry of `other`; its values win.
    void merge(const KeyValueMap& other);
    void swap(KeyValueMap& other) noexcept { m_entries.swap(other.m_entries); }

    bool contains(std::string_view key) const { return m_entries.contains(key); }
    std::optional<std::string> find(std::string_view key) const;
    std::string value(std::string_view key, std::string defaultValue = {}) const;
    /// True for "true" in any letter case and for a 32-bit integer other than 0; false for 0 and for an absent key.
    /// Every other text, "false" included, throws `boost::bad_lexical_cast`.
    bool getBool(std::string_view key) const;

    bool empty() const { return m_entries.empty(); }
    iterator begin() const { return m_entries.begin(); }
    iterator end() const { return m_entries.end(); }

private:
    Entries m_entries;
};

} // namespace corvane
