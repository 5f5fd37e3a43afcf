#pragma once

#include <string>
#include <system_error>

namespace corvane::tiktokreceiver {

/// The failures of the web receiver. They convert to, and compare with, `std::error_code`.
enum class Error
{
    Unexpected = 1,
    Cancelled,
    CantReceiveContentSource,
    CantScrollPage,
    CantReceiveAlternativeContentSource,
    CantReceivePublications,
    CantParseJson,
    CursorWasNotChanged,
    LoginRequired,
    CantLoadStartupPage,
    CantAddAuthCookie,
    AlreadyAuthorized,
    /// The service answered that the account, hashtag or track does not exist.
    ContentSourceNotFound,
    /// The service answered that the post does not exist.
    PostNotFound,
};

/// The category "tiktokreceiver_error".
class ErrorCategory : public std::error_category
{
public:
    static const ErrorCategory& instance();

    const char* name() const noexcept override;
    std::string message(int value) const override;

private:
    ErrorCategory() = default;
};

std::error_code make_error_code(int value);
std::error_code make_error_code(Error error);

} // namespace corvane::tiktokreceiver

template <>
struct std::is_error_code_enum<corvane::tiktokreceiver::Error> : std::true_type
{};
