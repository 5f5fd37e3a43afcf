/*
 * Runs the reachability prober against local servers and proxies and compares what it reports. The
 * fixture writes the prober's signals into one string: `reachableChanged` adds a prefix, and
 * `reachableUpdated` ends the report with a semicolon, as in "changed down;". `start` must come
 * first, since it creates the single prober and keeps the settings through which a later proxy
 * reaches it. Tests then ask for a check, or change the proxy, and take the report, which empties
 * the string for the next one. Server logs and connection counts show which way the checks went.
 */
#include <Base/network/NetworkReachability.h>
#include <corvane/http/context/HttpApplicationContext.h>
#include <corvane/http/context/HttpConnectionSettings.h>
#include <corvane/runtime/AsioContext.h>
#include <support/HostsFile.h>
#include <support/Nginx.h>
#include <support/Proxies.h>
#include <support/ScriptedPeer.h>

#include <mutex>
#include <set>

using namespace testing;
using namespace std::chrono_literals;
using Base::NetworkReachability;

namespace {

/// Checks happen only when a test asks for them, and never time out.
constexpr Base::ProbeTimings onDemand{1h, 1h, 1h, 1h};

class Reachability : public Test
{
protected:
    // The signal handlers hold a pointer to the fixture, so the prober must go before the members
    // do. A test may have called `stop` already, so a second call has to do no harm.
    ~Reachability() override { stop(); }

    /// Hangs if a run lives on.
    void stop()
    {
        // The prober goes before the pools whose executor its context was made with.
        NetworkReachability::release();
        m_pools.stop();
    }

    void start(const QStringList& urls, const Base::ProbeTimings& timings = onDemand)
    {
        corvane::http::HttpApplicationContext context(m_pools.getIoContext().get_executor());
        context.setUserAgent("Prober/1");
        // The context ends with this method. The shared settings live on, so that
        // `checkThroughProxy` can change them later.
        m_settings = context.settings();
        NetworkReachability::create(context, urls, timings);

        const NetworkReachability* network = NetworkReachability::instance();
        // The prober starts out as reachable: a first check that succeeds reports "up;", and one
        // that fails reports "changed down;".
        EXPECT_TRUE(network->reachable());
        QObject::connect(network, &NetworkReachability::reachableChanged, [this] { m_signals += "changed "; });
        QObject::connect(network, &NetworkReachability::reachableUpdated, [this, network] {
            using Fault = Base::ConnectionOutcome::Fault;
            const Fault fault = network->fault();
            // Reachable wins over any fault, and a fault without a name of its own here reads as
            // "down;".
            m_signals += network->reachable()                ? "up;"
                         : fault == Fault::ProxyRefusedLogin ? "refused;"
                         : fault == Fault::ProxyUnreachable  ? "proxy unreachable;"
                         : fault == Fault::ProxyBrokeOff     ? "proxy broke off;"
                                                             : "down;";
        });
    }

    /// The signals up to the end of a check.
    std::string nextReport()
    {
        // Waiting for the semicolon keeps a lone "changed " from passing for a report. Reports
        // that arrive together come back as one text, such as "up;up;".
        EXPECT_TRUE(support::waitUntil([this] { return m_signals.ends_with(';'); }));
        return std::exchange(m_signals, {});
    }

    std::string checkNow()
    {
        NetworkReachability::instance()->checkNow();
        return nextReport();
    }

    /// The report of the check that a change of the proxy starts at once. A `checkNow` after the change would abandon
    /// that check, which may have reached its peers by then, and count beside its own.
    std::string checkThroughProxy(const corvane::http::HttpProxySettings& proxy)
    {
        m_settings->setProxy(proxy);
        return nextReport();
    }

    static QString urlOf(const support::ScriptedPeer& peer) { return QString("http://one.test:%1").arg(peer.port()); }

    /// The settings of the context that the probe was made with, which the user's proxy changes.
    std::shared_ptr<corvane::http::HttpConnectionSettings> m_settings;

private:
    corvane::AsioContext m_pools;
    std::string m_signals;
};

TEST_F(Reachability, FollowsAServerThatInsistsOnTheServerName)
{
    // The named server answers 500, which still counts as reachable. A handshake for another name
    // is rejected and leaves no line in the log.
    std::optional<support::Nginx> nginx(support::NginxOptions{
        .server = "server_name www.tiktok.com; return 500;",
        .http = "server { listen 443 ssl; ssl_reject_handshake on; }",
        .logFormat = "$request $ssl_protocol $http_host $http_user_agent",
    });
    start({"no url", "https://unknown.test", "https://two.test", "HTTPS://www.tiktok.com/a?b=1#c"});
    EXPECT_EQ(nextReport(), "up;");
    // The web server writes its log line after it has answered, so the report can come before the
    // line does.
    ASSERT_TRUE(support::waitUntil([&] { return !nginx->accessLog().empty(); }));
    // The single line shows that the last entry was the one answered: its scheme in capitals was
    // understood, and `#c` was not sent.
    EXPECT_THAT(nginx->accessLog(), ElementsAre("HEAD /a?b=1 HTTP/1.1 TLSv1.2 www.tiktok.com Prober/1"));

    nginx.reset();
    EXPECT_EQ(checkNow(), "changed down;");
    // Nothing has changed since the last check, so the report has no "changed ".
    EXPECT_EQ(checkNow(), "down;");
    nginx.emplace();
    EXPECT_EQ(checkNow(), "changed up;");
}

TEST_F(Reachability, WrongCertificateFallsToTheConnectivityCheckWhateverItsLength)
{
    const support::Nginx nginx({.certificate = support::CertificateKind::WrongName});
    // The answer to a HEAD request states this length but brings no body, so a check that waited
    // for the bytes, or refused so many, would fail here.
    nginx.put("/generate_204", std::string(20'000'000, 'x'));
    start({"https://www.tiktok.com"});
    EXPECT_EQ(nextReport(), "up;");
    ASSERT_TRUE(support::waitUntil([&] { return !nginx.accessLog().empty(); }));
    // The failed handshake leaves no line, and a 200 is enough where the path speaks of 204.
    EXPECT_THAT(nginx.accessLog(), ElementsAre("HEAD connectivitycheck.gstatic.com/generate_204 200"));
}

TEST_F(Reachability, SilentServerTimesOutAndGoesToTheEndOfTheList)
{
    const support::Nginx nginx;
    const support::ScriptedPeer silent([](support::PeerConnection& peer) { peer.stall(); });
    // The timeout ends an exchange with the silent peer after a second, and the pause of 1 ms
    // brings the next check almost at once.
    start({urlOf(silent)}, {.pauseWhenReachable = 1h, .pauseWhenUnreachable = 1ms, .exchangeTimeout = 1s});

    std::string reports;
    // `nextReport` does not stop the test when its wait runs out, so without `HasFailure` this
    // loop could go on for ever.
    while (!reports.ends_with("changed up;") && !HasFailure())
        reports += nextReport();
    // Having started as reachable, the prober must first report a turn to unreachable, and only
    // later "changed up;".
    EXPECT_THAT(reports, StartsWith("changed "));
    EXPECT_GE(silent.connectionCount(), 1);
}

TEST_F(Reachability, AbandonedChecksEndWithoutAReport)
{
    std::atomic<bool> answering = false;
    std::atomic<int> waiting = 0;
    const support::ScriptedPeer server([&](support::PeerConnection& peer) {
        peer.readRequest();
        if (answering)
            return peer.write("HTTP/1.1 204 No Content\r\n\r\n");
        // Counted once the request is read, so the test knows that a check is now hanging at the
        // server. With timings of an hour, it does not time out within the test.
        ++waiting;
        peer.stall();
    });
    start({urlOf(server)});
    ASSERT_TRUE(support::waitUntil([&] { return waiting == 1; }));
    // Each call abandons the check before it. Some may end before their request reaches the
    // server, so the wait below asks for more than one, not for 200.
    for (int count = 0; count < 200; ++count)
        NetworkReachability::instance()->checkNow();
    ASSERT_TRUE(support::waitUntil([&] { return waiting > 1; }));

    answering = true;
    // The string has not been emptied since `start`, so a failure reported by an abandoned check
    // would show here: "changed down;changed up;" does not match.
    EXPECT_THAT(checkNow(), MatchesRegex("(up;)+"));

    answering = false;
    // Taken before the new check, so that the wait below proves that this one hangs when `stop` is
    // called.
    const int before = waiting;
    NetworkReachability::instance()->checkNow();
    ASSERT_TRUE(support::waitUntil([&] { return waiting > before; }));
    stop();
}

/// A proxy that reaches the servers from 127.0.0.2, so that they can tell its connections from direct ones.
struct ProxyCase
{
    corvane::http::ProxyType type;
    std::function<std::unique_ptr<support::ProxyProcess>(const support::ProxyLogin&)> make;
};

// Names a parameterized case, for example "Socks5ToPlain". GoogleTest wants such names unique and
// without punctuation, so neither the URL nor the address can serve.
std::string caseName(const ProxyCase& proxy, std::string_view url)
{
    return std::string(proxy.type == corvane::http::ProxyType::Http ? "Http" : "Socks5") +
           (url.starts_with("https") ? "ToTls" : "ToPlain");
}

/// Over TLS, and plain, where an HTTP proxy is asked for a tunnel too.
class ProxiedReachability : public Reachability, public WithParamInterface<std::tuple<ProxyCase, const char*>>
{};

TEST_P(ProxiedReachability, ChecksThroughTheUsersProxyFromTheNextCheckOn)
{
    const auto& [proxyCase, url] = GetParam();
    const support::Nginx nginx({.server = "server_name www.tiktok.com;", .logFormat = "$remote_addr $request"});
    const support::ProxyLogin login{.user = "user", .password = "secret"};
    const std::unique_ptr<support::ProxyProcess> proxy = proxyCase.make(login);
    start({url});
    EXPECT_EQ(nextReport(), "up;");

    const corvane::http::HttpProxySettings settings{.type = proxyCase.type,
                                                    .address = "127.0.0.1",
                                                    .port = std::to_string(proxy->port()),
                                                    .user = login.user,
                                                    .password = login.password};
    EXPECT_EQ(checkThroughProxy(settings), "up;");
    ASSERT_TRUE(support::waitUntil([&] { return nginx.accessLog().size() == 2; }));
    EXPECT_THAT(nginx.accessLog(), ElementsAre("127.0.0.1 HEAD / HTTP/1.1", "127.0.0.2 HEAD / HTTP/1.1"));

    // Where only the proxy can look up names, it is asked for them.
    std::optional<support::HostsFile> hosts(std::in_place, "127.0.0.1 localhost\n");
    EXPECT_EQ(checkNow(), "up;");

    // A proxy that refuses the user is not gone around, and not taken for a network that is down.
    for (const std::string user : {"user", ""}) {
        // The first wrong login turns "up" into "changed refused;". The second, without a user,
        // finds the state as it was and reports "refused;".
        EXPECT_EQ(checkThroughProxy({.type = settings.type,
                                     .address = "127.0.0.1",
                                     .port = settings.port,
                                     .user = user,
                                     .password = "wrong"}),
                  user.empty() ? "refused;" : "changed refused;")
            << user;
    }
    // Nor one that takes no connection, or that is no proxy at all: the web server's port in its place.
    EXPECT_EQ(
        checkThroughProxy({.type = settings.type, .address = "127.0.0.1", .port = std::to_string(support::freePort())}),
        "proxy unreachable;");
    // The type is HTTP even in the SOCKS5 cases, so that the web server gets a CONNECT it can
    // read, refuse and log.
    EXPECT_EQ(checkThroughProxy({.type = corvane::http::ProxyType::Http, .address = "127.0.0.1", .port = "80"}),
              "proxy broke off;");

    // The names must resolve locally again before the proxy is switched off, since the direct
    // check looks them up itself.
    hosts.reset();
    EXPECT_EQ(checkThroughProxy(
                  {.type = settings.type, .address = settings.address, .port = settings.port, .enabled = false}),
              "changed up;");
    // With the web server's refusals of the tunnels between, to the server and to the connectivity check.
    ASSERT_TRUE(support::waitUntil([&] { return nginx.accessLog().size() == 6; })) << PrintToString(nginx.accessLog());
    // In order: the direct check, two through the proxy, the two refused tunnels and the direct
    // check again. The wrong logins and the closed port never reached this server.
    EXPECT_THAT(nginx.accessLog(), ElementsAre(_, _, "127.0.0.2 HEAD / HTTP/1.1", StartsWith("127.0.0.1 CONNECT "),
                                               StartsWith("127.0.0.1 CONNECT "), "127.0.0.1 HEAD / HTTP/1.1"));
}

// Two proxies by two URLs make four cases. The second argument of each proxy is the address that
// the servers see.
INSTANTIATE_TEST_SUITE_P(, ProxiedReachability,
                         Combine(Values(ProxyCase{corvane::http::ProxyType::Http,
                                                  [](const support::ProxyLogin& login) {
                                                      return std::make_unique<support::Tinyproxy>(login, "127.0.0.2");
                                                  }},
                                        ProxyCase{corvane::http::ProxyType::Socks5,
                                                  [](const support::ProxyLogin& login) {
                                                      return std::make_unique<support::Microsocks>(login, "127.0.0.2");
                                                  }}),
                                 Values("https://www.tiktok.com/", "http://www.tiktok.com/")),
                         [](const auto& info) { return caseName(std::get<0>(info.param), std::get<1>(info.param)); });

TEST_F(Reachability, AsksASocks4ProxyForTheServersAddressAndTakesItsRefusal)
{
    using namespace std::string_literals;
    const support::Nginx nginx({.server = "server_name www.tiktok.com;"});
    std::atomic<bool> granting = true;
    const support::ScriptedPeer socks4([&](support::PeerConnection& connection) {
        // Version, connect, the port, 127.0.0.1, the user.
        const std::string request = connection.read(8);
        // Bytes 2 and 3, the port, are left out of the comparison and used for the relay below.
        // The `s` suffix keeps the zero bytes, at which a plain literal would end.
        EXPECT_EQ(request.substr(0, 2) + request.substr(4), "\4\1\x7f\0\0\1"s);
        EXPECT_EQ(connection.readUntil("\0"s), "user\0"s);
        // The second byte of a SOCKS4 reply decides: 0x5a grants the request and 0x5b rejects it.
        // The six dots only fill the reply to its eight bytes.
        connection.write(granting ? "\0\x5a......"s : "\0\x5b......"s);
        // The port comes with its high byte first: 1 and 187 make 256 + 187 = 443. Without the
        // casts a signed `char` would turn 187 negative and spoil the result.
        if (granting)
            connection.relayTo(static_cast<std::uint8_t>(request[2]) << 8 | static_cast<std::uint8_t>(request[3]));
    });
    start({"https://www.tiktok.com/"});
    EXPECT_EQ(nextReport(), "up;");
    EXPECT_EQ(checkThroughProxy({.type = corvane::http::ProxyType::Socks4,
                                 .address = "127.0.0.1",
                                 .port = std::to_string(socks4.port()),
                                 .user = "user",
                                 .password = "not sent"}),
              "up;");
    // The direct check before did not touch the proxy.
    EXPECT_EQ(socks4.connectionCount(), 1);
    ASSERT_TRUE(support::waitUntil([&] { return nginx.accessLog().size() == 2; }));
    EXPECT_THAT(nginx.accessLog(), Each(StartsWith("HEAD www.tiktok.com/ ")));

    granting = false;
    EXPECT_EQ(checkNow(), "changed down;");
    // Then the connectivity check, refused as well.
    EXPECT_EQ(socks4.connectionCount(), 3);

    // A type that no one knows is not taken for another, which would send the proxy something else.
    granting = true;
    // The proxy would grant a request now and the server is up, so a check that fell back to
    // SOCKS4 or went direct would report "changed up;".
    EXPECT_EQ(checkThroughProxy({.type = static_cast<corvane::http::ProxyType>(7),
                                 .address = "127.0.0.1",
                                 .port = std::to_string(socks4.port())}),
              "down;");
}

TEST_F(Reachability, AsksASocks4ProxyForEachAddressOfTheServerUntilOneIsGranted)
{
    using namespace std::string_literals;
    // The name has two addresses, so a refusal of the first leaves another to ask for.
    const support::HostsFile hosts("127.0.0.1 localhost\n127.0.0.3 www.tiktok.com\n127.0.0.1 www.tiktok.com\n");
    // Makes glibc return every address that the hosts file gives for a name, not just the first.
    setenv("RESOLV_MULTI", "on", 1);
    const support::Nginx nginx({.server = "server_name www.tiktok.com;"});
    std::mutex mutex;
    std::set<std::string> asked;
    const support::ScriptedPeer socks4([&](support::PeerConnection& connection) {
        // The first address is refused, on a connection that stays open for the next request.
        for (const std::string& reply : {"\0\x5b......"s, "\0\x5a......"s}) {
            const std::string request = connection.read(8);
            connection.readUntil("\0"s);
            {
                // The lock covers the insertion alone, since the relay that follows may last as
                // long as the connection.
                const std::lock_guard lock(mutex);
                // The last four of the eight bytes are the address asked for.
                asked.insert(request.substr(4));
            }
            connection.write(reply);
            // After the refusal the loop reads the next request from the same connection. After
            // the grant it relays.
            if (reply[1] == '\x5a')
                connection.relayTo(static_cast<std::uint8_t>(request[2]) << 8 | static_cast<std::uint8_t>(request[3]));
        }
    });
    start({"https://www.tiktok.com/"});
    // The direct check's outcome does not matter here. Its report is taken so that it cannot mix
    // with the next one.
    nextReport();
    EXPECT_EQ(
        checkThroughProxy(
            {.type = corvane::http::ProxyType::Socks4, .address = "127.0.0.1", .port = std::to_string(socks4.port())}),
        "up;");
    // Both requests came over one connection: a refusal does not make the check connect anew.
    EXPECT_EQ(socks4.connectionCount(), 1);
    const std::lock_guard lock(mutex);
    EXPECT_THAT(asked, ElementsAre("\x7f\0\0\1"s, "\x7f\0\0\3"s));
}

} // namespace
