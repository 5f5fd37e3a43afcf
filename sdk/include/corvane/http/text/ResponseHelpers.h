#pragma once

#include <boost/system/error_code.hpp>

#include <string>

namespace corvane::http {

struct HttpSimpleResponse;

/// True without an error, and for an error whose value is 200. Errors 204 and 206 are no success.
bool IsSuccess(const HttpSimpleResponse& response);

// These read the code's value as an HTTP status, whatever its category.
bool IsCreated(const boost::system::error_code& code);
bool IsNotFound(const boost::system::error_code& code);
/// 301, 302, 303, 307 or 308.
bool IsRedirect(const boost::system::error_code& code);
bool IsTooManyRequests(const boost::system::error_code& code);

/// Whether a TLS peer closed the connection without a close-notify.
bool IsStreamTruncated(const boost::system::error_code& code);

/// The log text for a failed request.
std::string DescribeRequestError(const HttpSimpleResponse& response);

/// A line "name : value" for each header, with secret values masked.
std::string DescribeResponseHeaders(const HttpSimpleResponse& response);

} // namespace corvane::http
