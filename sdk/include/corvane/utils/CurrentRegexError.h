#pragma once

#include <regex>
#include <string>
#include <string_view>

namespace corvane {

/// The failure of a regular expression, with a text that names the pattern.
class CurrentRegexError : public std::regex_error
{
public:
    CurrentRegexError(std::regex_constants::error_type code, std::string_view pattern, std::string_view reason);

    const char* what() const noexcept override { return m_message.c_str(); }

    static std::string message(std::string_view pattern, std::string_view reason);

private:
    std::string m_message;
};

} // namespace corvane
