#pragma once

#include <string>
#include <system_error>

namespace corvane::tiktokhttpreceiver {

/// Why a single post or a search could not be received.
enum class Error
{
    UnexpectedError = 1,
    ProcessCancelled = 2,
    LoginRequired = 3,
    HttpErrorReceived = 4,
    JsonParseError = 5,
    /// The service answered that the post does not exist (404).
    PostNotFound = 6,
};

class ErrorCategory final : public std::error_category
{
public:
    const char* name() const noexcept override;
    std::string message(int value) const override;
};

std::error_code make_error_code(Error error);

} // namespace corvane::tiktokhttpreceiver

template <>
struct std::is_error_code_enum<corvane::tiktokhttpreceiver::Error> : std::true_type
{};
