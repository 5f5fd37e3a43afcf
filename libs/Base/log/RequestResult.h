#pragma once

#include <boost/system/error_code.hpp>

#include <QString>

namespace corvane::http {
struct HttpSimpleResponse;
}

namespace Base {

/// Writes one record on the outcome of a request: info for a success, an error otherwise.
void logRequestResult(const corvane::http::HttpSimpleResponse& response);

/// The label of an analytics event: "<url> | succeeded", or "<url> | failed | <error>[ | <status>]".
QString requestResultToString(const corvane::http::HttpSimpleResponse& response);

/// "<value>: <message>", the message cut to 100 characters and without any "|".
QString errorCodeToString(const boost::system::error_code& code);

} // namespace Base
