#include <corvane/tcp/Socks4Handshake.h>
#include <corvane/tcp/TcpErrors.h>

#include <boost/asio/error.hpp>

using namespace corvane::tcp;
using boost::system::error_code;

namespace {

namespace ip = boost::asio::ip;

constexpr std::uint8_t granted[socks4ReplySize] = {0, 90};
constexpr std::uint8_t refused[socks4ReplySize] = {0, 92};
constexpr std::uint8_t zero[socks4ReplySize] = {0, 0};
constexpr std::uint8_t notSocks4[socks4ReplySize] = {4, 90};

struct Case
{
    const char* name;
    std::vector<ip::address> targets;
    /// The proxy's reply to each request; where they run out, the proxy hangs up.
    std::vector<ByteView> replies;
    /// The addresses asked for, in order.
    std::vector<std::string> asked;
    error_code result;
};

error_code socks4(int code)
{
    return {code, error::tcp_socks4_category()};
}

TEST(Socks4Handshake, AsksForEachIpv4AddressUntilOneIsGrantedAndKeepsTheRefusal)
{
    const auto v4 = [](const char* text) { return ip::address(ip::make_address_v4(text)); };
    const ip::address v6 = ip::make_address("::1");
    const Case cases[] = {
        {"the first granted", {v4("10.0.0.1"), v4("10.0.0.2")}, {granted}, {"10.0.0.1"}, {}},
        {"an IPv6 address skipped", {v6, v4("10.0.0.2")}, {granted}, {"10.0.0.2"}, {}},
        {"refused, then granted", {v4("10.0.0.1"), v4("10.0.0.2")}, {refused, granted}, {"10.0.0.1", "10.0.0.2"}, {}},
        {"refused, then hung up", {v4("10.0.0.1"), v4("10.0.0.2")}, {refused}, {"10.0.0.1", "10.0.0.2"}, socks4(92)},
        {"every one refused", {v4("10.0.0.1")}, {refused}, {"10.0.0.1"}, socks4(92)},
        {"a code of 0", {v4("10.0.0.1")}, {zero}, {"10.0.0.1"}, socks4(91)},
        {"no SOCKS4 reply",
         {v4("10.0.0.1"), v4("10.0.0.2")},
         {notSocks4},
         {"10.0.0.1"},
         error::unsupported_protocol_option},
        {"no IPv4 address", {v6}, {}, {}, boost::asio::error::address_family_not_supported},
    };
    for (const Case& each : cases) {
        Socks4Handshake handshake(each.targets, 443, "user");
        std::vector<std::string> asked;
        auto replies = each.replies.begin();
        for (auto step = handshake.start(); !step.done();) {
            EXPECT_EQ(step.expected, socks4ReplySize) << each.name;
            EXPECT_EQ(hexDump(ByteView(step.message).subspan(2, 2)), "01 bb") << each.name;
            asked.push_back(handshake.target().to_string());
            step = replies == each.replies.end() ? handshake.failed(boost::asio::error::eof)
                                                 : handshake.received(*replies++);
        }
        EXPECT_EQ(asked, each.asked) << each.name;
        EXPECT_EQ(handshake.result(), each.result) << each.name << ": " << handshake.result().message();
    }
}

} // namespace
