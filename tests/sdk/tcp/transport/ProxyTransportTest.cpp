#include "TransportFixture.h"

#include <corvane/tcp/HttpProxy.h>
#include <corvane/tcp/Socks5Proxy.h>

#include <support/CapturedLog.h>
#include <support/Nginx.h>
#include <support/Proxies.h>
#include <support/TunnelAnswers.h>

using namespace std::chrono_literals;
using corvane::http::ProxyCredentials;
namespace errc = boost::system::errc;

namespace {

constexpr char request[] = "GET /ok HTTP/1.0\r\nHost: one.test\r\n\r\n";

/// A proxy transport aimed at a proxy on this machine.
template <class Transport>
class ProxyFixture : public TransportFixture<Transport>
{
protected:
    /// Closes the transport, which would go on talking to the last proxy.
    void useProxy(std::uint16_t port, ProxyCredentials credentials = {})
    {
        this->transport.close();
        this->transport.set_proxy_endpoint({asio::ip::make_address("127.0.0.1"), port});
        this->transport.set_credentials(std::move(credentials));
    }

    /// What the site answers through the tunnel, as far as the first read goes.
    std::string fetchThroughTunnel()
    {
        const auto [ec, written] = this->write(request);
        if (ec)
            return ec.to_string();
        std::string answer;
        for (Outcome read = this->read(); !read.first; read = this->read())
            answer.append(this->received.data(), read.second);
        return answer;
    }

    const support::Nginx nginx{{.server = "location = /ok { return 200 \"through\"; }"}};
};

using HttpProxyTest = ProxyFixture<http_proxy>;
using Socks5ProxyTest = ProxyFixture<socks5_proxy>;

TEST_F(HttpProxyTest, OpensATunnelOnlyWithTheRightCredentials)
{
    const support::Tinyproxy open;
    useProxy(open.port());
    ASSERT_EQ(connect(80), Outcome({}, 0));
    EXPECT_TRUE(fetchThroughTunnel().ends_with("through"));

    const support::CapturedLog log;
    const support::Tinyproxy guarded({"user", "secret"});
    useProxy(guarded.port(), {"user", "wrong"});
    const error_code refused = connect(80).first;
    EXPECT_EQ(&refused.category(), &error::tcp_http_category());
    EXPECT_TRUE(refused.value() == 401 || refused.value() == 407) << refused;
    EXPECT_FALSE(transport.is_open());
    useProxy(guarded.port(), {"user", "secret"});
    ASSERT_EQ(connect(80), Outcome({}, 0));
    EXPECT_TRUE(fetchThroughTunnel().ends_with("through"));
    EXPECT_EQ(log.count("asking for connection"), 2u);
    EXPECT_EQ(log.count("secret"), 0u);
    EXPECT_EQ(log.count(ProxyCredentials("user", "secret").authorization().substr(6)), 0u);
}

TEST_F(HttpProxyTest, TakesEachAnswerAsTheOneHandshakeDoes)
{
    const support::Inbox<std::string> requests;
    for (const support::TunnelAnswer& answer : support::tunnelAnswers()) {
        SCOPED_TRACE(answer.what);
        const support::ScriptedPeer proxy(support::answeringTunnel(answer, 80, requests));
        useProxy(proxy.port(), {support::tunnelLogin.user, support::tunnelLogin.password});
        EXPECT_EQ(connect(80).first, answer.result);
        EXPECT_EQ(requests.next(), support::tunnelRequest("one.test:80"));
        if (answer.result)
            EXPECT_FALSE(transport.is_open());
        else
            EXPECT_TRUE(fetchThroughTunnel().ends_with("through"));
    }
}

TEST_F(HttpProxyTest, AsksForTheTargetByNameAloneAndEndsAtTheDeadline)
{
    const support::Inbox<std::string> asked;
    const support::ScriptedPeer silent([asked](support::PeerConnection& connection) {
        asked(connection.readUntil("\r\n\r\n"));
        connection.stall();
    });
    // The proxy looks the name up, so the target's address is needed only where the target has no name.
    const std::string keepAlive = "Proxy-Connection: keep-alive\r\n\r\n";
    const struct
    {
        std::string address;
        std::string name;
        std::string request;
    } targets[] = {
        {"0.0.0.0", "one.test", "CONNECT one.test:443 HTTP/1.1\r\nHost: one.test:443\r\n" + keepAlive},
        {"0.0.0.0", "::1", "CONNECT [::1]:443 HTTP/1.1\r\nHost: [::1]:443\r\n" + keepAlive},
        {"::1", "", "CONNECT [::1]:443 HTTP/1.1\r\nHost: [::1]:443\r\n" + keepAlive},
    };
    for (const auto& [address, name, request] : targets) {
        useProxy(silent.port(), {"", "unused"});
        transport.expires_after(100ms);
        EXPECT_EQ(connect(443, address, name).first, error::timeout);
        EXPECT_EQ(asked.next(), request);
    }
}

TEST_F(Socks5ProxyTest, ConnectsWithAndWithoutAPassword)
{
    const support::Microsocks open;
    useProxy(open.port(), {"anyone", "anything"});
    ASSERT_EQ(connect(80), Outcome({}, 0));
    EXPECT_TRUE(fetchThroughTunnel().ends_with("through"));

    const support::Microsocks guarded({"user", "secret"});
    useProxy(guarded.port(), {"user", "wrong"});
    EXPECT_EQ(connect(80).first, error::bad_credentials);
    useProxy(guarded.port(), {"user", "secret"});
    ASSERT_EQ(connect(80), Outcome({}, 0));
    EXPECT_TRUE(fetchThroughTunnel().ends_with("through"));
}

TEST_F(Socks5ProxyTest, FollowsTheProxysAnswers)
{
    // Without a login only no authentication is offered. A proxy that wants one, by choosing the password anyway or by
    // refusing, is told so at once, and so is one that chooses a method that was not offered.
    const std::tuple<std::string, ProxyCredentials, error_code> choices[] = {
        {"\x05\xff", {}, error::login_required},
        {"\x05\x02", {}, error::login_required},
        {"\x05\xff", {"user", "secret"}, error::unsupported_protocol_option},
        {"\x05\x01", {}, error::unsupported_protocol_option},
        {"\x05\x01", {"user", "secret"}, error::unsupported_protocol_option},
    };
    for (const auto& [choice, login, expected] : choices) {
        const support::Inbox<std::string> greetings;
        const support::ScriptedPeer choosing([&](support::PeerConnection& connection) {
            greetings(connection.readSome());
            connection.write(choice);
            connection.stall();
        });
        useProxy(choosing.port(), login);
        EXPECT_EQ(connect(80).first, expected) << testing::PrintToString(choice) << login.user();
        EXPECT_EQ(greetings.next(),
                  login.user().empty() ? std::string("\x05\x01\x00", 3) : std::string("\x05\x02\x00\x02", 4));
    }

    const support::Inbox<std::string> asked;
    const auto scripted = [asked](std::string reply) {
        return support::ScriptedPeer([asked, reply](support::PeerConnection& connection) {
            connection.read(3);
            // Versions are not looked at.
            connection.write(std::string("\x04\x00", 2));
            asked(connection.read(15));
            connection.write(reply);
            connection.stall();
        });
    };
    const auto refusing = scripted(std::string("\x05\x05\x00\x01", 4));
    useProxy(refusing.port());
    EXPECT_EQ(connect(80).first, error::make_error_code(error::connection_refused));
    // The target goes by its name, which the proxy looks up.
    EXPECT_EQ(asked.next(), std::string("\x05\x01\x00\x03\x08one.test\x00\x50", 15));

    const auto named = scripted(std::string("\x05\x00\x00\x03\x0bproxy.local\x00\x50", 4 + 1 + 11 + 2));
    useProxy(named.port());
    EXPECT_EQ(connect(80), Outcome({}, 0));
}

TEST_F(Socks5ProxyTest, RefusesLongCredentialsBeforeConnectingAndEndsAtTheDeadline)
{
    const support::ScriptedPeer silent([](support::PeerConnection& connection) { connection.stall(); });
    useProxy(silent.port(), {std::string(256, 'u'), ""});
    EXPECT_EQ(connect(80).first, error::user_name_too_long);
    useProxy(silent.port(), {"u", std::string(256, 'p')});
    EXPECT_EQ(connect(80).first, error::password_too_long);
    // No name is that long, and the request could not carry it.
    useProxy(silent.port());
    EXPECT_EQ(connect(80, "0.0.0.0", std::string(256, 'h')).first, asio::error::host_not_found);
    EXPECT_EQ(silent.connectionCount(), 0);

    useProxy(silent.port(), {std::string(255, 'u'), ""});
    transport.expires_after(100ms);
    EXPECT_EQ(connect(80).first, error::timeout);
    EXPECT_FALSE(transport.is_open());
}

} // namespace
