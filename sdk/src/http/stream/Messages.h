#pragma once

#include "stream/StreamOptions.h"
#include "stream/Types.h"

#include <boost/beast/http/span_body.hpp>

namespace corvane::http::detail {

using Request = beast::http::request<beast::http::span_body<const char>>;

/// The request that the options describe. Its body points into `options`. With `throughHttpProxy` it carries the
/// proxy's credentials. Throws for a request that cannot be sent: a field that is too long or has a line break, a TRACE
/// with a body.
Request buildRequest(const std::string& target, const StreamOptions& options, bool throughHttpProxy);

/// The start line, the fields and the empty line, as on the wire.
std::string headerText(const Request::header_type& header);
std::string headerText(const ResponseHeader& header);

} // namespace corvane::http::detail
