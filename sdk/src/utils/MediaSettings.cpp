/*
 * Keeps named settings as text and returns itself as a shared pointer, so that calls can be
 * chained. set and merge change the object in place, while create fills a new one with another's
 * values. As set and merge end in shared_from_this, the object must be owned by a shared pointer,
 * which create sees to.
 */
#include <corvane/utils/MediaSettings.h>

#include <corvane/utils/MakeSharedHelper.h>

#include <array>
#include <charconv>
#include <limits>
#include <ostream>

namespace corvane {

media_settings::pointer media_settings::create(const pointer& other)
{
    return std::make_shared<MakeSharedHelper<media_settings>>()->merge(other);
}

media_settings::pointer media_settings::create(const media_settings& other)
{
    return create()->merge(other);
}

media_settings::pointer media_settings::set(const std::string& name, std::string value)
{
    m_values[name] = std::move(value);
    return shared_from_this();
}

media_settings::pointer media_settings::merge(const media_settings& other)
{
    // For a name that both sides have, the other's value replaces the one here.
    for (const auto& [name, value] : other.m_values)
        m_values[name] = value;
    return shared_from_this();
}

media_settings::pointer media_settings::merge(const pointer& other)
{
    return other ? merge(*other) : shared_from_this();
}

std::string media_settings::get(const std::string& name) const
{
    // A missing name and a stored empty text look the same here; try_get and contains tell them
    // apart.
    return try_get(name).value_or("");
}

std::optional<std::string> media_settings::try_get(const std::string& name) const
{
    const auto found = m_values.find(name);
    return found == m_values.end() ? std::nullopt : std::optional(found->second);
}

bool media_settings::contains(const std::string& name) const
{
    return m_values.contains(name);
}

std::string media_settings::number_text(double number)
{
    std::array<char, 32> text;
    // 17 significant digits are enough to read the same double back: 0.1 becomes
    // "0.10000000000000001". The longest result has 24 characters, so the buffer cannot run out.
    const auto written = std::to_chars(text.begin(), text.end(), number, std::chars_format::general,
                                       std::numeric_limits<double>::max_digits10);
    return {text.data(), written.ptr};
}

std::ostream& operator<<(std::ostream& stream, const media_settings& settings)
{
    stream << '{';
    const char* separator = "";
    for (const auto& [name, value] : settings.m_values)
        stream << std::exchange(separator, ";") << '"' << name << "\":\"" << value << '"';
    return stream << '}';
}

} // namespace corvane
