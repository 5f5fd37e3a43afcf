#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What a client says to a proxy, and how it reads the answers. Which error a refusal becomes is the client's business.
// Every host in here is a name or an address literal without brackets.
namespace corvane::tcp {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

/// Bytes as log records show them: "05 02 00 02".
std::string hexDump(ByteView bytes);

// SOCKS4

enum class Socks4Code : std::uint8_t
{
    Granted = 90,
    Rejected = 91,
    IdentdUnreachable = 92,
    IdentdMismatch = 93,
};

inline constexpr std::size_t socks4ReplySize = 8;

Bytes makeSocks4Request(const std::array<std::uint8_t, 4>& address, std::uint16_t port, std::string_view user);

/// The code in a whole reply, named above or not; nothing when the bytes are no SOCKS4 reply.
std::optional<Socks4Code> parseSocks4Reply(ByteView reply);

// SOCKS5 (RFC 1928, RFC 1929)

enum class Socks5Method : std::uint8_t
{
    NoAuthentication = 0,
    Password = 2,
    NoneAcceptable = 255,
};

enum class Socks5AddressType : std::uint8_t
{
    Ipv4 = 1,
    Name = 3,
    Ipv6 = 4,
};

enum class Socks5Code : std::uint8_t
{
    Succeeded = 0,
    GeneralFailure = 1,
    NotAllowed = 2,
    NetworkUnreachable = 3,
    HostUnreachable = 4,
    ConnectionRefused = 5,
    TtlExpired = 6,
    CommandNotSupported = 7,
    AddressTypeNotSupported = 8,
};

/// The longest user name, password or host. The builders throw std::length_error for a longer one.
inline constexpr std::size_t socks5MaxTextSize = 255;
/// The size of the answers to the greeting and to the password, and of the head of the reply to a connect request.
inline constexpr std::size_t socks5AnswerSize = 2;

/// Offers no authentication, and user name and password too where there is a login to give.
Bytes makeSocks5Greeting(bool offerPassword);
Bytes makeSocks5AuthRequest(std::string_view user, std::string_view password);
/// An address literal travels as an address, anything else as a name.
Bytes makeSocks5ConnectRequest(const std::string& host, std::uint16_t port);

/// What a proxy's choice of method means to a client that offered the password or not.
enum class Socks5MethodVerdict
{
    Taken,
    /// It chose the password that was not offered, or refused every method offered without one: the proxy wants a
    /// login that the client has not got.
    LoginWanted,
    /// A method that was not offered, or no method at all although the login was offered.
    NotOffered,
};

Socks5MethodVerdict judgeSocks5Method(Socks5Method chosen, bool passwordOffered);

/// The method, named above or not, in the answer to the greeting. Proxies get its version byte wrong, so it is ignored.
Socks5Method parseSocks5Method(ByteView answer);
/// Whether the answer to the password accepts it. Its version byte is ignored too.
bool isSocks5AuthAccepted(ByteView answer);
/// The code, named above or not, in the head of the reply to a connect request; nothing for another protocol version.
std::optional<Socks5Code> parseSocks5Reply(ByteView head);
/// How many bytes to read next of a reply that has `received` so far: 0 when it is whole, nothing when its address type
/// is unknown. Reading exactly so much leaves the target's first bytes in the socket.
std::optional<std::size_t> socks5ReplyBytesMissing(ByteView received);

// HTTP CONNECT

/// The host as it stands in a URL or a Host field: an IPv6 literal in brackets, anything else unchanged.
std::string bracketHost(std::string_view host);
/// The value of a Proxy-Authorization field in the Basic scheme.
std::string makeProxyAuthorization(std::string_view user, std::string_view password);
/// The request for a tunnel as it goes on the wire, with a Proxy-Authorization field unless `authorization` is empty.
std::string makeConnectRequest(std::string_view host, std::uint16_t port, std::string_view authorization);

} // namespace corvane::tcp
