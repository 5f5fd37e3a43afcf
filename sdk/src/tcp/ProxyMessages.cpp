#include <corvane/tcp/ProxyMessages.h>

#include <corvane/utils/Base64.h>

#include <boost/asio/ip/address.hpp>

#include <stdexcept>

namespace corvane::tcp {

namespace {

constexpr std::uint8_t socks4Version = 4;
constexpr std::uint8_t socks4ReplyVersion = 0;
constexpr std::uint8_t socks5Version = 5;
constexpr std::uint8_t socks5AuthVersion = 1;
constexpr std::uint8_t connectCommand = 1;
constexpr std::uint8_t reserved = 0;

template <typename Range>
void append(Bytes& message, const Range& bytes)
{
    for (const auto byte : bytes)
        message.push_back(static_cast<std::uint8_t>(byte));
}

void appendPort(Bytes& message, std::uint16_t port)
{
    message.push_back(static_cast<std::uint8_t>(port >> 8));
    message.push_back(static_cast<std::uint8_t>(port & 0xff));
}

void appendCounted(Bytes& message, std::string_view text)
{
    if (text.size() > socks5MaxTextSize)
        throw std::length_error("text too long for SOCKS5");
    message.push_back(static_cast<std::uint8_t>(text.size()));
    append(message, text);
}

void appendSocks5Host(Bytes& message, const std::string& host)
{
    boost::system::error_code notAnAddress;
    const auto address = boost::asio::ip::make_address(host, notAnAddress);
    if (notAnAddress) {
        message.push_back(static_cast<std::uint8_t>(Socks5AddressType::Name));
        appendCounted(message, host);
    } else if (address.is_v4()) {
        message.push_back(static_cast<std::uint8_t>(Socks5AddressType::Ipv4));
        append(message, address.to_v4().to_bytes());
    } else {
        message.push_back(static_cast<std::uint8_t>(Socks5AddressType::Ipv6));
        append(message, address.to_v6().to_bytes());
    }
}

} // namespace

std::string hexDump(ByteView bytes)
{
    constexpr std::string_view digits = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : bytes) {
        if (!text.empty())
            text += ' ';
        text += digits[byte >> 4];
        text += digits[byte & 0xf];
    }
    return text;
}

Bytes makeSocks4Request(const std::array<std::uint8_t, 4>& address, std::uint16_t port, std::string_view user)
{
    Bytes request{socks4Version, connectCommand};
    appendPort(request, port);
    append(request, address);
    append(request, user);
    request.push_back(0);
    return request;
}

std::optional<Socks4Code> parseSocks4Reply(ByteView reply)
{
    if (reply.size() != socks4ReplySize || reply[0] != socks4ReplyVersion)
        return std::nullopt;
    return Socks4Code{reply[1]};
}

Bytes makeSocks5Greeting(bool offerPassword)
{
    constexpr std::array methods{Socks5Method::NoAuthentication, Socks5Method::Password};
    const std::span offered(methods.data(), offerPassword ? methods.size() : 1);
    Bytes greeting{socks5Version, static_cast<std::uint8_t>(offered.size())};
    append(greeting, offered);
    return greeting;
}

Bytes makeSocks5AuthRequest(std::string_view user, std::string_view password)
{
    Bytes request{socks5AuthVersion};
    appendCounted(request, user);
    appendCounted(request, password);
    return request;
}

Bytes makeSocks5ConnectRequest(const std::string& host, std::uint16_t port)
{
    Bytes request{socks5Version, connectCommand, reserved};
    appendSocks5Host(request, host);
    appendPort(request, port);
    return request;
}

Socks5Method parseSocks5Method(ByteView answer)
{
    return answer.size() == socks5AnswerSize ? Socks5Method{answer[1]} : Socks5Method::NoneAcceptable;
}

Socks5MethodVerdict judgeSocks5Method(Socks5Method chosen, bool passwordOffered)
{
    const bool wantsLogin = chosen == Socks5Method::Password || chosen == Socks5Method::NoneAcceptable;
    if (wantsLogin && !passwordOffered)
        return Socks5MethodVerdict::LoginWanted;
    const bool offered = chosen == Socks5Method::NoAuthentication || chosen == Socks5Method::Password;
    return offered ? Socks5MethodVerdict::Taken : Socks5MethodVerdict::NotOffered;
}

bool isSocks5AuthAccepted(ByteView answer)
{
    return answer.size() == socks5AnswerSize && answer[1] == 0;
}

std::optional<Socks5Code> parseSocks5Reply(ByteView head)
{
    if (head.size() < socks5AnswerSize || head[0] != socks5Version)
        return std::nullopt;
    return Socks5Code{head[1]};
}

std::optional<std::size_t> socks5ReplyBytesMissing(ByteView received)
{
    // Version, code, reserved, address type, address, port.
    constexpr std::size_t addressOffset = 4;
    constexpr std::size_t portSize = 2;
    const auto missingWithAddressOf = [&](std::size_t size) {
        return addressOffset + size + portSize - received.size();
    };

    if (received.size() < addressOffset)
        return addressOffset - received.size();
    switch (Socks5AddressType{received[addressOffset - 1]}) {
    case Socks5AddressType::Ipv4:
        return missingWithAddressOf(sizeof(in_addr));
    case Socks5AddressType::Ipv6:
        return missingWithAddressOf(sizeof(in6_addr));
    case Socks5AddressType::Name:
        // A name begins with its length.
        return received.size() == addressOffset ? 1 : missingWithAddressOf(1 + received[addressOffset]);
    }
    return std::nullopt;
}

std::string bracketHost(std::string_view host)
{
    const std::string text(host);
    return text.find(':') == std::string::npos ? text : '[' + text + ']';
}

std::string makeProxyAuthorization(std::string_view user, std::string_view password)
{
    return "Basic " + utils::base64Encode(std::string(user) + ':' + std::string(password));
}

std::string makeConnectRequest(std::string_view host, std::uint16_t port, std::string_view authorization)
{
    const std::string authority = bracketHost(host) + ':' + std::to_string(port);
    std::string request = "CONNECT " + authority + " HTTP/1.1\r\n";
    request += "Host: " + authority + "\r\n";
    request += "Proxy-Connection: keep-alive\r\n";
    if (!authorization.empty())
        request += "Proxy-Authorization: " + std::string(authorization) + "\r\n";
    return request + "\r\n";
}

} // namespace corvane::tcp
