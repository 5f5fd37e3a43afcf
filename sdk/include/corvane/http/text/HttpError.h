#pragma once

#include <boost/system/error_code.hpp>

#include <type_traits>

namespace corvane::http::error {

/// The HTTP client's own failures: those that are neither a transport error nor an HTTP status.
enum http_error_t : int
{
    feature_not_implemented = 1,
    connection_closed_by_server,
    invalid_url,
    invalid_scheme,
    timeout,
    pipeline_error,
    pool_disposed,
    /// A download was sent on more often than the connection settings' `maxRedirects` allow.
    too_many_redirects,
    /// A body that is collected in memory grew beyond the limit set for it.
    body_too_large,
    /// The proxy is switched on but cannot be used (see `HttpProxySettings`), so the request went nowhere.
    unusable_proxy,
    /// A redirect would have taken a request that was on HTTPS on over plain HTTP, where anyone on the way could read
    /// or change what comes.
    insecure_redirect,
    /// The proxy asked for a user name and password that the proxy settings do not hold.
    proxy_login_required,
    /// The address breaks the rule that the request was given for its addresses (see `AddressRule`): nothing was sent.
    refused_address,
    /// The body came so slowly that it would hold its download for hours: the rest is asked for again.
    slow_answer,
    /// The first bytes of the answer are not what was asked for, such as a web page where a file should be.
    refused_answer,
};

/// The category of HTTP statuses has the same name, "corvane.http": compare categories, never their names.
const boost::system::error_category& http_category();

boost::system::error_code make_error_code(http_error_t value);

} // namespace corvane::http::error

template <>
struct boost::system::is_error_code_enum<corvane::http::error::http_error_t> : std::true_type
{};
