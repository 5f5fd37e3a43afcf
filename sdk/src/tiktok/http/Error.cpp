/*
 * Gives the receiver's errors a std::error_code category of their own, with a text for each value.
 */
#include <corvane/tiktok/http/Error.h>

namespace corvane::tiktokhttpreceiver {

const char* ErrorCategory::name() const noexcept
{
    return "tiktokhttpreceiver_error";
}

std::string ErrorCategory::message(int value) const
{
    switch (static_cast<Error>(value)) {
    case Error::UnexpectedError:
        return "Unexpected error";
    case Error::ProcessCancelled:
        return "Process was cancelled";
    case Error::LoginRequired:
        return "Login required";
    case Error::HttpErrorReceived:
        return "Http error received";
    case Error::JsonParseError:
        return "Can't parse json";
    case Error::PostNotFound:
        return "The service has no such post";
    }
    // Reached by a number that matches none of the cases above.
    return "Unsuported error";
}

std::error_code make_error_code(Error error)
{
    // Standard categories are compared by address, so the codes must share one instance that
    // outlives them.
    static const ErrorCategory category;
    return {static_cast<int>(error), category};
}

} // namespace corvane::tiktokhttpreceiver
