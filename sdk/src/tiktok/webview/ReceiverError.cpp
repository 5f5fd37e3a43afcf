#include <corvane/tiktok/webview/ReceiverError.h>

namespace corvane::tiktokreceiver {

const ErrorCategory& ErrorCategory::instance()
{
    static const ErrorCategory category;
    return category;
}

const char* ErrorCategory::name() const noexcept
{
    return "tiktokreceiver_error";
}

std::string ErrorCategory::message(int value) const
{
    switch (static_cast<Error>(value)) {
    case Error::Unexpected:
        return "Unexpected error";
    case Error::Cancelled:
        return "Process was cancelled";
    case Error::CantReceiveContentSource:
        return "Can't receive content source";
    case Error::CantScrollPage:
        return "Can't scroll page";
    case Error::CantReceiveAlternativeContentSource:
        return "Can't receive alternative content source";
    case Error::CantReceivePublications:
        return "Can't receive publications";
    case Error::CantParseJson:
        return "Can't parse json";
    case Error::CursorWasNotChanged:
        return "Twice got the same cursor";
    case Error::LoginRequired:
        return "Login required";
    case Error::CantLoadStartupPage:
        return "Can't load startup page";
    case Error::CantAddAuthCookie:
        return "Can't add auth cookie";
    case Error::AlreadyAuthorized:
        return "Can't authorize in authorized state";
    case Error::ContentSourceNotFound:
        return "The service has no such account, hashtag or track";
    case Error::PostNotFound:
        return "The service has no such post";
    }
    return "Unsuported error";
}

std::error_code make_error_code(int value)
{
    return {value, ErrorCategory::instance()};
}

std::error_code make_error_code(Error error)
{
    return make_error_code(static_cast<int>(error));
}

} // namespace corvane::tiktokreceiver
