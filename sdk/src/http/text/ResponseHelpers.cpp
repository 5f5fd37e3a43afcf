#include <corvane/http/text/ResponseHelpers.h>

#include <corvane/http/requests/HttpSimpleResponse.h>
#include <corvane/utils/Format.h>
#include <corvane/utils/Secrets.h>

#include <boost/asio/ssl/error.hpp>
#include <boost/beast/http/status.hpp>

namespace corvane::http {

namespace {

using Status = boost::beast::http::status;

bool hasStatus(const boost::system::error_code& code, Status status)
{
    return code.value() == static_cast<int>(status);
}

} // namespace

bool IsSuccess(const HttpSimpleResponse& response)
{
    return !response.error || hasStatus(response.error, Status::ok);
}

bool IsCreated(const boost::system::error_code& code)
{
    return hasStatus(code, Status::created);
}

bool IsNotFound(const boost::system::error_code& code)
{
    return hasStatus(code, Status::not_found);
}

bool IsRedirect(const boost::system::error_code& code)
{
    return hasStatus(code, Status::moved_permanently) || hasStatus(code, Status::found) ||
           hasStatus(code, Status::see_other) || hasStatus(code, Status::temporary_redirect) ||
           hasStatus(code, Status::permanent_redirect);
}

bool IsTooManyRequests(const boost::system::error_code& code)
{
    return hasStatus(code, Status::too_many_requests);
}

bool IsStreamTruncated(const boost::system::error_code& code)
{
    return code == boost::asio::ssl::error::stream_truncated;
}

std::string DescribeRequestError(const HttpSimpleResponse& response)
{
    std::string text = format("Request to '%1%' failed with error: %2% (%3%).", response.url, response.error,
                              response.error.message());
    if (response.openError)
        text += format(" http error: %1% (%2%)", *response.openError, response.openError->message());
    return text;
}

std::string DescribeResponseHeaders(const HttpSimpleResponse& response)
{
    std::string text;
    for (const auto& [name, value] : response.headers)
        text += name + " : " + (isSecretHeader(name) ? secretMask : value) + '\n';
    return text;
}

} // namespace corvane::http
