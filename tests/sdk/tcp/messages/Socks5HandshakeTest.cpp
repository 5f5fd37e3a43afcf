#include <corvane/tcp/Socks5Handshake.h>
#include <corvane/tcp/TcpErrors.h>

#include <boost/asio/error.hpp>

#include <sstream>

using namespace corvane::tcp;
using boost::system::error_code;

namespace {

Bytes fromHex(const std::string& hex)
{
    std::istringstream digits(hex);
    Bytes bytes;
    for (unsigned byte = 0; digits >> std::hex >> byte;)
        bytes.push_back(static_cast<std::uint8_t>(byte));
    return bytes;
}

struct Exchange
{
    /// Each message sent, as hexDump writes it.
    std::vector<std::string> sent;
    /// How many of the proxy's bytes were left unread: those of the target, or of a reply refused at its head.
    std::size_t unread = 0;
    error_code result;
};

/// Drives the handshake as a transport does, reading from `wire` exactly as many bytes as it asks for.
Exchange run(Socks5Handshake handshake, const Bytes& wire)
{
    Exchange exchange;
    ByteView rest(wire);
    for (Socks5Handshake::Step step = handshake.start(); !step.done();) {
        if (!step.message.empty())
            exchange.sent.push_back(hexDump(step.message));
        if (step.expected > rest.size()) {
            ADD_FAILURE() << "the handshake reads past the proxy's bytes";
            break;
        }
        const ByteView read = rest.first(step.expected);
        rest = rest.subspan(step.expected);
        step = handshake.received(read);
    }
    exchange.unread = rest.size();
    exchange.result = handshake.result();
    return exchange;
}

const std::string greeting = "05 01 00";
const std::string greetingWithPassword = "05 02 00 02";
// user "u", password "pw"
const std::string password = "01 01 75 02 70 77";
// one.test:80, by name
const std::string request = "05 01 00 03 08 6f 6e 65 2e 74 65 73 74 00 50";

} // namespace

TEST(Socks5Handshake, SendsWhatTheProxyAsksForAndEndsWhereTheTargetBegins)
{
    using namespace corvane::tcp::error;
    const error_code fine;
    const struct
    {
        const char* what;
        bool login;
        std::string wire;
        std::vector<std::string> sent;
        std::size_t unread;
        error_code result;
    } cases[] = {
        {"no login, IPv4 bound, target's bytes follow",
         false,
         "05 00  05 00 00 01 7f 00 00 01 1f 90  68 69",
         {greeting, request},
         2,
         fine},
        {"a proxy that gets the version wrong",
         false,
         "04 00  05 00 00 01 7f 00 00 01 1f 90",
         {greeting, request},
         0,
         fine},
        {"password, name bound",
         true,
         "05 02  01 00  05 00 00 03 02 61 62 00 50",
         {greetingWithPassword, password, request},
         0,
         fine},
        {"IPv6 bound",
         true,
         "05 00  05 00 00 04 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 00 50",
         {greetingWithPassword, request},
         0,
         fine},
        {"refused password", true, "05 02  01 01", {greetingWithPassword, password}, 0, bad_credentials},
        {"password wanted without a login", false, "05 02", {greeting}, 0, login_required},
        {"every method refused without a login", false, "05 ff", {greeting}, 0, login_required},
        {"every method refused with a login", true, "05 ff", {greetingWithPassword}, 0, unsupported_protocol_option},
        {"a method not offered", true, "05 01", {greetingWithPassword}, 0, unsupported_protocol_option},
        {"refused connect, its reply's tail unread",
         false,
         "05 00  05 05 00 01 7f 00 00 01 1f 90",
         {greeting, request},
         8,
         make_error_code(connection_refused)},
        {"a reply of another version", false, "05 00  04 00", {greeting, request}, 0, unsupported_protocol_option},
        {"an unknown reply code", false, "05 00  05 09", {greeting, request}, 0, unsupported_protocol_option},
        {"an unknown bound address type",
         false,
         "05 00  05 00 00 02",
         {greeting, request},
         0,
         boost::asio::error::operation_not_supported},
    };
    for (const auto& [what, login, wire, sent, unread, result] : cases) {
        SCOPED_TRACE(what);
        const Exchange exchange = run({"one.test", 80, login ? "u" : "", login ? "pw" : ""}, fromHex(wire));
        EXPECT_EQ(exchange.sent, sent);
        EXPECT_EQ(exchange.unread, unread);
        EXPECT_EQ(exchange.result, result);
    }
}

TEST(Socks5Handshake, RefusesTextsTooLongBeforeSendingAnythingAndKeepsThePasswordSecret)
{
    const std::string tooLong(socks5MaxTextSize + 1, 'x');
    const struct
    {
        std::string host, user, password;
        error_code result;
    } cases[] = {
        {"one.test", tooLong, "", error::user_name_too_long},
        {"one.test", "u", tooLong, error::password_too_long},
        // No name that long can be looked up.
        {tooLong, "", "", boost::asio::error::host_not_found},
    };
    for (const auto& [host, user, password, result] : cases) {
        Socks5Handshake handshake(host, 80, user, password);
        EXPECT_TRUE(handshake.start().done());
        EXPECT_EQ(handshake.result(), result);
    }

    const std::string longest(socks5MaxTextSize, 'x');
    Socks5Handshake handshake(longest, 80, longest, longest);
    EXPECT_FALSE(handshake.start().secret);
    const Socks5Handshake::Step sendPassword = handshake.received(fromHex("05 02"));
    EXPECT_TRUE(sendPassword.secret);
    EXPECT_EQ(sendPassword.message.size(), 3 + 2 * socks5MaxTextSize);
}
