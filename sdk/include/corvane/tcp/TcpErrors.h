#pragma once

#include <corvane/tcp/TcpLogger.h>

#include <boost/system/error_code.hpp>

// The transports' own failures, beside the system's and the TLS library's.
namespace corvane::tcp::error {

/// "corvane.tcp": the transport core's conditions and the refusals of SOCKS5 authentication.
enum tcp_errors
{
    timeout = 1,
    operation_pending = 2,
    lock_required = 3,
    user_name_too_long = 4,
    password_too_long = 5,
    unsupported_protocol_option = 6,
    bad_credentials = 7,
    shutdown_in_progress = 8,
    already_closed = 9,
    /// The SOCKS5 proxy wants a user name and password, and the proxy settings hold none.
    login_required = 10,
};

/// "corvane.tcp.socks5": the reply codes with which a SOCKS5 proxy refuses a connect request.
enum socks5_errors
{
    success = 0,
    general_failure = 1,
    not_allowed = 2,
    network_unreachable = 3,
    host_unreachable = 4,
    connection_refused = 5,
    ttl_expired = 6,
    command_not_supported = 7,
    address_not_supported = 8,
};

/// "corvane.tcp.socks4": the reply codes with which a SOCKS4 proxy refuses a connect request (a tcp::Socks4Code).
const boost::system::error_category& tcp_socks4_category();

const boost::system::error_category& tcp_category();
/// "corvane.tcp.http": the HTTP status with which a proxy refused a tunnel.
const boost::system::error_category& tcp_http_category();
const boost::system::error_category& tcp_socks5_category();

boost::system::error_code make_error_code(tcp_errors value);
boost::system::error_code make_error_code(socks5_errors value);
boost::system::error_code make_http_error_code(int status);

} // namespace corvane::tcp::error

namespace corvane::tcp {

/// The logger of the transports that have no connection to name, such as a call made without the connection's lock.
const TcpLogger& tcp_logger();

} // namespace corvane::tcp

template <>
struct boost::system::is_error_code_enum<corvane::tcp::error::tcp_errors> : std::true_type
{};

template <>
struct boost::system::is_error_code_enum<corvane::tcp::error::socks5_errors> : std::true_type
{};
