#include <corvane/utils/CurrentRegexError.h>

#include <corvane/utils/Format.h>

namespace corvane {

CurrentRegexError::CurrentRegexError(std::regex_constants::error_type code, std::string_view pattern,
                                     std::string_view reason)
    : std::regex_error(code), m_message(message(pattern, reason.empty() ? "Unknown exception" : reason))
{}

std::string CurrentRegexError::message(std::string_view pattern, std::string_view reason)
{
    return format("Regex '%1%', %2%", pattern, reason);
}

} // namespace corvane
