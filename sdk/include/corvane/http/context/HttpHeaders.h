#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace corvane::http {

/// Cookie values by name.
using HttpCookies = std::unordered_map<std::string, std::string>;

/// HTTP header fields in the order of insertion. Names keep the letter case first stored and are found in any case.
/// Several fields may share a name; lookups and `set` act on the first.
class HttpHeaders
{
public:
    using Field = std::pair<std::string, std::string>;
    using value_type = Field;
    using iterator = std::vector<Field>::iterator;
    using const_iterator = std::vector<Field>::const_iterator;

    HttpHeaders() = default;
    HttpHeaders(std::initializer_list<Field> fields) : m_fields(fields) {}

    /// `headers` with `cookies` joined to the end of its Cookie field.
    static HttpHeaders setCookies(HttpHeaders headers, const HttpCookies& cookies);

    iterator find(std::string_view name);
    const_iterator find(std::string_view name) const;
    bool contains(std::string_view name) const { return find(name) != end(); }
    /// Empty if there is no such field.
    std::string value(std::string_view name) const;
    /// The field of that name, appended with an empty value if there is none.
    Field& entry(std::string_view name);

    HttpHeaders& set(std::string_view name, std::string value);
    HttpHeaders& set(const Field& field);
    /// Sets each field of `other` in turn.
    HttpHeaders& set(const HttpHeaders& other);
    HttpHeaders& setUserAgent(std::string value);
    /// Adds a field even if the name is taken, as a response's Set-Cookie fields need.
    HttpHeaders& append(std::string name, std::string value);
    /// Removes every field of that name.
    void remove(std::string_view name);
    void clear() { m_fields.clear(); }

    bool empty() const { return m_fields.empty(); }
    std::size_t size() const { return m_fields.size(); }
    iterator begin() { return m_fields.begin(); }
    iterator end() { return m_fields.end(); }
    const_iterator begin() const { return m_fields.begin(); }
    const_iterator end() const { return m_fields.end(); }

    bool operator==(const HttpHeaders&) const = default;

private:
    std::vector<Field> m_fields;
};

} // namespace corvane::http
