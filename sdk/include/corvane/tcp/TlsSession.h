#pragma once

#include <memory>
#include <string>

struct ssl_st;

namespace corvane::tcp {

/// The one protocol version that a session speaks.
enum class TlsVersion
{
    Tls12,
    Tls13,
};

struct TlsSessionDeleter
{
    void operator()(ssl_st* session) const;
};

using TlsSession = std::unique_ptr<ssl_st, TlsSessionDeleter>;

/// Sets up TLS for a client that is about to talk to `host`: a name, or an address literal without brackets.
///
/// The handshake fails unless the peer's chain leads to a trusted root and its certificate is for `host`, which is also
/// sent as the server name. The trusted roots are loaded by the first call and shared from then on. A session serves
/// one connection, and its stream takes it over:
///
///     boost::asio::ssl::stream<tcp::socket> stream(executor, makeTlsSession(TlsVersion::Tls13, host).release());
///
/// Any thread may call it. Throws boost::system::system_error when the host is empty or the TLS library fails.
TlsSession makeTlsSession(TlsVersion version, const std::string& host);

/// Whether the handshake of `session` refused the peer's certificate for its dates: not valid yet, or no longer. To a
/// computer whose clock is far off every certificate looks so, which the user can mend, unlike any other refusal.
bool isRefusedForItsDates(const ssl_st* session);

} // namespace corvane::tcp
