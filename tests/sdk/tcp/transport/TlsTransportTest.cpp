#include "TransportFixture.h"

#include <corvane/tcp/HttpProxy.h>
#include <corvane/tcp/Socks5Proxy.h>
#include <corvane/tcp/direct.h>
#include <corvane/tcp/ssl.h>

#include <support/Certificate.h>
#include <support/Nginx.h>
#include <support/Process.h>
#include <support/Proxies.h>

#include <boost/asio/ssl/error.hpp>

using namespace std::chrono_literals;
using support::CertificateKind;

namespace {

constexpr std::uint16_t tlsServerPort = 4433;

/// TLS over a transport that this test chooses: `transport` is only a stand-in until `secure` has built it.
class TlsTransportTest : public TransportFixture<direct>
{
protected:
    template <class Inner>
    void secure(const std::function<void(Inner&)>& setUp = {})
    {
        auto inner = std::make_unique<Inner>(executor.get_executor());
        if (setUp)
            setUp(*inner);
        layer = std::make_unique<ssl>(std::move(inner));
    }

    Outcome connectLayer(std::uint16_t port, const std::string& host = "one.test")
    {
        connection::lock_type lock(layer->get_mutex());
        const asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), port);
        layer->async_connect(lock, std::make_unique<ConnectJob>(outcomes, layer->get_impl(), endpoint, host, false));
        lock.unlock();
        return outcomes.next();
    }

    /// Sends a request and reads until the server closes.
    std::string fetch(const std::string& path)
    {
        const std::string request = "GET " + path + " HTTP/1.0\r\nHost: one.test\r\n\r\n";
        connection::lock_type lock(layer->get_mutex());
        layer->async_write_some(lock,
                                std::make_unique<WriteJob>(outcomes, layer->get_impl(),
                                                           std::vector<asio::const_buffer>{asio::buffer(request)}));
        lock.unlock();
        if (const auto written = outcomes.next(); written.first)
            return written.first.to_string();
        std::string answer;
        for (;;) {
            lock.lock();
            layer->async_read_some(
                lock, std::make_unique<ReadJob>(outcomes, layer->get_impl(),
                                                std::vector<asio::mutable_buffer>{asio::buffer(received)}));
            lock.unlock();
            const auto [ec, bytes] = outcomes.next();
            answer.append(received.data(), bytes);
            if (ec)
                return answer;
        }
    }

    static std::unique_ptr<support::Process> tlsServer(CertificateKind kind,
                                                       const std::vector<std::string>& options = {})
    {
        const support::Certificate certificate = support::makeCertificate(kind);
        // The port test looks at IPv4 listeners only.
        support::Command command = {"openssl", "s_server", "-quiet", "-4", "-accept", std::to_string(tlsServerPort)};
        command.insert(command.end(), {"-cert", certificate.chain.string(), "-key", certificate.key.string()});
        command.insert(command.end(), options.begin(), options.end());
        auto server = std::make_unique<support::Process>(command);
        server->waitForPort(tlsServerPort);
        return server;
    }

    const support::Nginx nginx{{.server = "location = /ok { return 200 \"secret\"; }"}};
    std::unique_ptr<ssl> layer;
};

TEST_F(TlsTransportTest, ReachesTheSiteDirectlyAndThroughEitherProxy)
{
    const support::Tinyproxy httpProxy;
    const support::Microsocks socksProxy;
    const auto through = [](std::uint16_t port) {
        return [port](proxy_connection& proxy) {
            proxy.set_proxy_endpoint({asio::ip::make_address("127.0.0.1"), port});
        };
    };
    const std::function<void()> setUps[] = {
        [&] { secure<direct>(); },
        [&] { secure<http_proxy>(through(httpProxy.port())); },
        [&] { secure<socks5_proxy>(through(socksProxy.port())); },
    };
    for (const auto& setUp : setUps) {
        setUp();
        ASSERT_EQ(connectLayer(443), Outcome({}, 0));
        EXPECT_TRUE(fetch("/ok").ends_with("secret"));
    }
}

TEST_F(TlsTransportTest, AcceptsOnlyATrustedCertificateForTheHost)
{
    const std::pair<CertificateKind, bool> cases[] = {
        {CertificateKind::Good, true},
        {CertificateKind::Expired, false},
        {CertificateKind::SelfSigned, false},
        {CertificateKind::WrongName, false},
    };
    for (const auto& [kind, trusted] : cases) {
        const auto server = tlsServer(kind);
        secure<direct>();
        const error_code ec = connectLayer(tlsServerPort).first;
        EXPECT_EQ(!ec, trusted) << int(kind) << ' ' << ec.message();
        EXPECT_EQ(layer->is_open(), trusted);
    }
}

TEST_F(TlsTransportTest, FallsBackOnceToTls12AndStillChecksTheCertificate)
{
    const support::ScriptedPeer relay([](support::PeerConnection& connection) { connection.relayTo(tlsServerPort); });
    for (const auto kind : {CertificateKind::Good, CertificateKind::WrongName}) {
        const int before = relay.connectionCount();
        const auto server = tlsServer(kind, {"-tls1_2"});
        secure<direct>();
        EXPECT_EQ(!connectLayer(relay.port()).first, kind == CertificateKind::Good);
        EXPECT_EQ(relay.connectionCount() - before, 2);
    }
}

TEST_F(TlsTransportTest, ASilentServerEndsTheHandshakeAtTheDeadlineAlsoAfterTheFallBack)
{
    const support::ScriptedPeer silent([](support::PeerConnection& connection) { connection.stall(); });
    secure<direct>();
    layer->expires_after(100ms);
    EXPECT_EQ(connectLayer(silent.port()).first, error::timeout);
    EXPECT_FALSE(layer->is_open());

    // A fatal protocol version alert to the first hello, and silence to the second.
    const support::ScriptedPeer refusingThenSilent([](support::PeerConnection& connection) {
        connection.readSome();
        if (connection.number() == 0)
            connection.write(std::string("\x15\x03\x03\x00\x02\x02\x46", 7));
        connection.stall();
    });
    secure<direct>();
    layer->expires_after(300ms);
    EXPECT_EQ(connectLayer(refusingThenSilent.port()).first, error::timeout);
    EXPECT_EQ(refusingThenSilent.connectionCount(), 2);
}

} // namespace
