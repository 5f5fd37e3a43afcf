#pragma once

#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace corvane {

/// Named text settings that audio objects pass to each other, such as "gain" or "audio-sample-rate".
/// It has no lock. The functions that change it return the object, so that calls chain.
class media_settings : public std::enable_shared_from_this<media_settings>
{
public:
    using pointer = std::shared_ptr<media_settings>;

    /// A new object with the entries of `other`, if there is one.
    static pointer create(const pointer& other = nullptr);
    static pointer create(const media_settings& other);

    media_settings(const media_settings&) = delete;
    media_settings& operator=(const media_settings&) = delete;

    pointer set(const std::string& name, std::string value);

    /// Takes over the entries of `other`, which win over those of the same name here.
    pointer merge(const media_settings& other);
    pointer merge(const pointer& other);

    /// Empty when the name is absent.
    std::string get(const std::string& name) const;
    std::optional<std::string> try_get(const std::string& name) const;
    bool contains(const std::string& name) const;

    /// A number as a value that reads back exactly, whatever the locale.
    static std::string number_text(double number);

    /// Writes `{"a":"1";"b":"2"}`, for the log. Nothing is escaped.
    friend std::ostream& operator<<(std::ostream& stream, const media_settings& settings);

protected:
    media_settings() = default;

private:
    std::map<std::string, std::string> m_values;
};

} // namespace corvane
