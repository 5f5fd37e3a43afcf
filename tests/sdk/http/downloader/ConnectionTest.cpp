/*
 * Runs real downloads against servers and proxies on this machine and compares the error code, the
 * body and what the other side logged or received. The usual path is to start the peers, build a
 * Download for a URL, put the proxy in its settings, and call run(), which gives the final code.
 * Nginx, Tinyproxy and Microsocks stand for well-behaved peers, while a ScriptedPeer answers with
 * fixed bytes where a refusal or a broken reply is wanted. The settings must be in place before
 * the download starts, except where a pending proxy is completed later on purpose.
 */
#include "Download.h"

#include <corvane/http/stream/SocksCategories.h>
#include <corvane/http/text/HttpError.h>
#include <corvane/tcp/TcpErrors.h>
#include <corvane/utils/Log.h>

#include <support/Files.h>
#include <support/HostsFile.h>
#include <support/Nginx.h>
#include <support/Proxies.h>
#include <support/TunnelAnswers.h>
#include <support/Wait.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace corvane::http;
using namespace std::string_literals;
using support::CertificateKind;
using support::PeerConnection;
using support::ScriptedPeer;
using testing::HasSubstr;
using testing::Not;

namespace {

// The first test searches the log for this password and for other literals written out there, so a
// change here has to be carried over to that list.
const support::ProxyLogin login{"alice", "open-sesame"};

// The address is a literal, so reaching the proxy takes no name lookup. Left out, `as` gives an
// empty user and password, which stands for no login.
HttpProxySettings proxyAt(ProxyType type, std::uint16_t port, const support::ProxyLogin& as = {})
{
    return {
        .type = type, .address = "127.0.0.1", .port = std::to_string(port), .user = as.user, .password = as.password};
}

// For tests that need only the result: the Download ends with the call, so its body can't be
// looked at afterwards.
error_code fetchThrough(const HttpProxySettings& proxy, const std::string& url)
{
    Download download(url);
    download.settings->setProxy(proxy);
    return download.run();
}

// Plays a SOCKS4 proxy that grants the request and then relays to the port that the client asked
// for.
void socks4Proxy(PeerConnection& connection)
{
    // The fixed part of the request is 8 bytes: version 4, command 1, two bytes of port and four
    // of address. The comparison below skips the port, bytes 2 and 3, and expects 127.0.0.1. The s
    // suffix matters on these literals, since a plain C string would end at its first zero byte.
    const std::string request = connection.read(8);
    EXPECT_EQ(request.substr(0, 2) + request.substr(4), "\4\1\x7f\0\0\1"s);
    EXPECT_EQ(connection.readUntil("\0"s), login.user + '\0');
    // A reply is also 8 bytes: a zero, the code 0x5a for granted, and six bytes of port and
    // address that are mere filler here.
    connection.write("\0\x5a......"s);
    // The port comes high byte first: 0x01 0xbb gives 1 * 256 + 187 = 443. Without the casts a
    // byte such as 0xbb would be negative where char is signed, and spoil the sum.
    connection.relayTo(static_cast<std::uint8_t>(request[2]) << 8 | static_cast<std::uint8_t>(request[3]));
}

/// Gives one of `answers` to each message of the client, and then hangs up.
ScriptedPeer::Script replying(std::vector<std::string> answers)
{
    // The answers are captured by value because the script runs after this function has returned.
    // It starts again at the first answer for each connection. An empty answer sends nothing, so
    // {""} reads one message and hangs up.
    return [answers](PeerConnection& connection) {
        for (const std::string& answer : answers) {
            connection.readSome();
            connection.write(answer);
        }
    };
}

bool isCertificateFailure(error_code ec)
{
    // An OpenSSL error code packs the library and the reason into one number, so only the reason
    // is compared, and only after the category shows that the number is OpenSSL's.
    return ec.category() == asio::error::get_ssl_category() &&
           ERR_GET_REASON(static_cast<unsigned>(ec.value())) == SSL_R_CERTIFICATE_VERIFY_FAILED;
}

} // namespace

TEST(Connection, EveryRouteBringsTheSameBytesAndKeepsTheSecrets)
{
    // Trace level matters here: the checks on the log mean something only if the details of the
    // requests and handshakes are written to it.
    corvane::initLogging(support::makeTemporaryFolder(), "routes", corvane::Severity::Trace);
    // Nginx logs "-" for a header that is absent, so the second field tells whether the proxy
    // login travelled on to the server.
    const support::Nginx nginx(
        {.server = "add_header Set-Cookie token=from-server;", .logFormat = "$request_uri $http_proxy_authorization"});
    const std::string file = support::randomBytes(100'001);
    nginx.put("/file", file);
    const support::Tinyproxy tinyproxy(login);
    const support::Microsocks microsocks(login);
    const ScriptedPeer socks4(socks4Proxy);

    // The empty settings come first and stand for the direct route.
    const HttpProxySettings routes[] = {{},
                                        proxyAt(ProxyType::Http, tinyproxy.port(), login),
                                        proxyAt(ProxyType::Socks4, socks4.port(), login),
                                        proxyAt(ProxyType::Socks5, microsocks.port(), login)};
    for (const HttpProxySettings& route : routes) {
        for (const std::string scheme : {"http", "https"}) {
            SCOPED_TRACE(scheme + " by port " + route.port);
            Download download(scheme + "://one.test/file?a=1");
            download.settings->setProxy(route);
            download.downloader().addHeaders({{"Cookie", "token=from-client"}});
            EXPECT_EQ(download.run(), complete);
            // Compared as a bool, so that a failure does not print 100,001 random bytes.
            EXPECT_TRUE(download.body() == file);
        }
    }

    // Four routes with two schemes make 8 requests. Nginx may write its log line after the client
    // already has the response, hence the wait.
    ASSERT_TRUE(support::waitUntil([&] { return nginx.accessLog().size() == 8; }));
    EXPECT_THAT(nginx.accessLog(), testing::Each("/file?a=1 -"));
    EXPECT_EQ(socks4.connectionCount(), 2);

    corvane::flushLogging();
    // Read only after the flush, or late records could be missing. The records that must be
    // present are checked first: they show that the trace reached the file, without which the
    // absence of the secrets would prove nothing.
    const std::string log = support::readFile(corvane::logFilePath("routes"));
    for (const char* record : {"GET http://one.test/file?a=1", "CONNECT one.test:443", "user/password response: 01 00"})
        EXPECT_THAT(log, HasSubstr(record));
    for (const char* secret : {"open-sesame", "YWwfV9M6l2Kjaf1yTIFpgQB", "6f 70 65 6e", "from-client", "from-server"})
        EXPECT_THAT(log, Not(HasSubstr(secret)));
    corvane::shutdownLogging();
}

TEST(Connection, TakesAddressLiteralsAndSchemesInAnyCase)
{
    // The server returns the Host header it was sent, so the body shows how the client spelled it.
    // The default port is dropped, as in one.test:443, while [::1]:8443 keeps its brackets and
    // port.
    const support::Nginx nginx({.server = "listen [::1]:8443 ssl; location / { return 200 $http_host; }"});
    const std::pair<std::string, std::string> cases[] = {
        {"HTTPS://one.test", "one.test"},
        {"https://one.test:443/", "one.test"},
        {"https://127.0.0.1/", "127.0.0.1"},
        {"https://[::1]:8443/", "[::1]:8443"},
    };
    for (const auto& [url, host] : cases) {
        Download download(url);
        EXPECT_EQ(download.run(), complete) << url;
        EXPECT_EQ(download.body(), host);
    }
}

// Checks that verification fails before any request is sent, whether the server is reached by
// name, by address or through a proxy's tunnel. Both protocol versions are tried, so that the
// fallback to TLS 1.2 can't become a way around the check.
TEST(Connection, ABadCertificateGetsNoRequest)
{
    const support::Tinyproxy tinyproxy;
    for (const auto kind : {CertificateKind::Expired, CertificateKind::SelfSigned, CertificateKind::WrongName}) {
        for (const char* protocol : {"TLSv1.3", "TLSv1.2"}) {
            SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(kind) << ' ' << protocol);
            const support::Nginx nginx({.tlsProtocols = protocol, .certificate = kind});
            EXPECT_PRED1(isCertificateFailure, Download("https://one.test/").run());
            EXPECT_PRED1(isCertificateFailure, Download("https://127.0.0.1/").run());
            EXPECT_PRED1(isCertificateFailure,
                         fetchThrough(proxyAt(ProxyType::Http, tinyproxy.port()), "https://one.test/"));
            EXPECT_THAT(nginx.accessLog(), testing::IsEmpty());
        }
    }
}

TEST(Connection, FallsBackToTls12Once)
{
    const support::Nginx nginx({.server = "location / { return 200 $ssl_protocol; }", .tlsProtocols = "TLSv1.2"});
    Download download("https://one.test/");
    EXPECT_EQ(download.run(), complete);
    EXPECT_EQ(download.body(), "TLSv1.2");

    // Reads the client's first TLS message and hangs up, so every handshake fails. The two
    // connections are the first attempt and a single fallback; a third would mean that the retry
    // repeats itself.
    const ScriptedPeer hangsUp(replying({""}));
    EXPECT_EQ(Download(urlOf(hangsUp, "https")).run().category(), asio::error::get_ssl_category());
    EXPECT_EQ(hangsUp.connectionCount(), 2);
}

// No web server is started here, so the expected codes can only come from the proxies. An HTTP
// proxy's refusal appears as an HTTP status, that of SOCKS5 as an error of the TCP layer.
TEST(Connection, AWrongProxyPasswordIsReportedAsSuch)
{
    const support::Tinyproxy tinyproxy(login);
    const support::Microsocks microsocks(login);
    const support::ProxyLogin wrong{login.user, "wrong"};

    for (const char* url : {"http://one.test/", "https://one.test/"}) {
        EXPECT_EQ(fetchThrough(proxyAt(ProxyType::Http, tinyproxy.port()), url), makeStatusError(407));
        EXPECT_THAT(fetchThrough(proxyAt(ProxyType::Http, tinyproxy.port(), wrong), url),
                    testing::AnyOf(makeStatusError(401), makeStatusError(407)));
        EXPECT_EQ(fetchThrough(proxyAt(ProxyType::Socks5, microsocks.port(), wrong), url),
                  corvane::tcp::error::bad_credentials);
    }
}

TEST(Connection, OnlyTheProxyNeedsToKnowTheServersName)
{
    // The log holds the name and the port the server was asked for, which shows that the name
    // passed through the proxy unchanged.
    const support::Nginx nginx({.logFormat = "$host:$server_port$request_uri", .httpPort = 8080, .httpsPort = 8443});
    nginx.put("/file", "by name");
    const support::Tinyproxy tinyproxy(login);
    const support::Microsocks microsocks(login);
    // The script does nothing, since the lookup has to fail before any handshake could matter.
    const ScriptedPeer socks4([](PeerConnection&) {});
    // As on an office network, where this machine can look up nothing but the proxy.
    const support::HostsFile hosts("127.0.0.1 localhost proxy.test\n");

    const struct
    {
        ProxyType type;
        std::uint16_t port;
    } proxies[] = {{ProxyType::Http, tinyproxy.port()}, {ProxyType::Socks5, microsocks.port()}};
    for (const auto& [type, port] : proxies) {
        for (const std::string url : {"http://one.test:8080/file", "https://one.test:8443/file"}) {
            SCOPED_TRACE(url + " through " + std::to_string(static_cast<int>(type)));
            Download download(url);
            download.settings->setProxy({.type = type,
                                         .address = "proxy.test",
                                         .port = std::to_string(port),
                                         .user = login.user,
                                         .password = login.password});
            EXPECT_EQ(download.run(), complete);
            EXPECT_EQ(download.body(), "by name");
        }
    }
    ASSERT_TRUE(support::waitUntil([&] { return nginx.accessLog().size() == 4; }));
    EXPECT_THAT(nginx.accessLog(), testing::Each(testing::AnyOf("one.test:8080/file", "one.test:8443/file")));

    // A SOCKS4 proxy can only be given an address, which this machine cannot find.
    const error_code lookup = fetchThrough(proxyAt(ProxyType::Socks4, socks4.port()), "https://one.test:8443/file");
    // Only the category is compared, which leaves open which of the resolver's errors is reported.
    EXPECT_EQ(lookup.category(), asio::error::get_netdb_category()) << lookup.message();
}

/// A listening socket on a port of loopback, which tells whether anybody has come.
class Listener
{
public:
    // The socket is non-blocking so that visited() can return at once when nobody has come.
    // SO_REUSEADDR lets the bind succeed while old connections on the port are still in TIME_WAIT.
    explicit Listener(std::uint16_t port) : m_socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0))
    {
        const int yes = 1;
        ::setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
        EXPECT_EQ(::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(m_socket, 8), 0);
    }
    ~Listener() { ::close(m_socket); }

    // The kernel completes connections into the listen queue by itself, so a visit made before
    // this call is still found. Each call takes one connection off the queue, so a second call may
    // answer false after a single visit.
    bool visited() const
    {
        const int client = ::accept(m_socket, nullptr, nullptr);
        if (client >= 0)
            ::close(client);
        return client >= 0;
    }

private:
    // Owned: opened in the constructor and closed in the destructor.
    int m_socket;
};

TEST(Connection, AProxyWhosePortIsNoPortTakesNoConnection)
{
    // The resolver takes 99999 for the port that its low 16 bits name.
    const Listener wrapped(99999 % 65536);
    for (const ProxyType type : {ProxyType::Http, ProxyType::Socks4, ProxyType::Socks5}) {
        for (const std::string port : {"99999", "-1", "0", "", "+80", "80x"}) {
            SCOPED_TRACE(port);
            const HttpProxySettings proxy{.type = type, .address = "127.0.0.1", .port = port};
            EXPECT_EQ(fetchThrough(proxy, "http://one.test/"), error::unusable_proxy);
            EXPECT_EQ(fetchThrough(proxy, "https://one.test/"), error::unusable_proxy);
        }
    }
    EXPECT_FALSE(wrapped.visited());
    // A service name counts as a port too, and 65535 is the highest number there is.
    EXPECT_TRUE(isUsablePort("https"));
    EXPECT_TRUE(isUsablePort("65535"));
}

/// `complete` as it stands while its password is still being read.
HttpProxySettings pendingFor(HttpProxySettings complete)
{
    // An empty port alone would fail with unusable_proxy, so it is the `pending` flag that has to
    // make the download wait instead.
    complete.port.clear();
    complete.password.clear();
    complete.pending = true;
    return complete;
}

/// Starts `download`, whose proxy is pending, and has `step` run once the download has begun to wait.
error_code runWaiting(Download& download, const std::function<void()>& step)
{
    // The order matters: the download starts first and `step` is queued behind it. `step` then
    // runs inside run(), so lambdas may refer to the caller's locals.
    download.downloader().start();
    asio::post(download.context(), step);
    return download.run();
}

TEST(Connection, ADownloadWaitsForAPendingProxyAndThenGoesThroughIt)
{
    const support::Nginx nginx({.logFormat = "$remote_addr $request_uri"});
    nginx.put("/file", "through the proxy");
    // Both reach the servers from an address of their own, so that nothing that goes around them passes unseen.
    const support::Tinyproxy tinyproxy(login, "127.0.0.2");
    const support::Microsocks microsocks(login, "127.0.0.2");

    for (const HttpProxySettings& proxy :
         {proxyAt(ProxyType::Http, tinyproxy.port(), login), proxyAt(ProxyType::Socks5, microsocks.port(), login)}) {
        for (const bool copied : {false, true}) {
            SCOPED_TRACE(proxy.port + (copied ? " in a copy of the settings" : ""));
            // The copy is taken while the proxy is still pending, so completing the original has
            // to release a download that holds only the copy.
            const auto original = std::make_shared<HttpConnectionSettings>();
            original->setProxy(pendingFor(proxy));
            Download download("https://one.test/file");
            // As the components that copy the HTTP context at the start: only the original is completed.
            download.settings = copied ? std::make_shared<HttpConnectionSettings>(*original) : original;
            EXPECT_EQ(runWaiting(download, [&] { original->setProxy(proxy); }), complete);
            EXPECT_EQ(download.body(), "through the proxy");
        }
    }
    ASSERT_TRUE(support::waitUntil([&] { return nginx.accessLog().size() == 4; }));
    EXPECT_THAT(nginx.accessLog(), testing::Each("127.0.0.2 /file"));
}

TEST(Connection, ADownloadThatWaitsForAPendingProxyEndsByItsCancelByItsTimeOutOrByTheProxyError)
{
    const support::Tinyproxy tinyproxy(login);
    const HttpProxySettings proxy = proxyAt(ProxyType::Http, tinyproxy.port(), login);

    Download cancelled("https://one.test/file");
    cancelled.settings->setProxy(pendingFor(proxy));
    EXPECT_EQ(runWaiting(cancelled, [&] { cancelled.downloader().cancel(); }), asio::error::operation_aborted);
    // Completed afterwards, it starts nothing.
    cancelled.settings->setProxy(proxy);
    // An io_context that has run out of work stays stopped until it is restarted. Without this,
    // poll() would give 0 whatever the completed proxy had set off.
    cancelled.context().restart();
    EXPECT_EQ(cancelled.context().poll(), 0u);

    Download late("https://one.test/file");
    late.settings->setProxy(pendingFor(proxy));
    // The start timeout has to cover the wait for the proxy as well, since nothing ever completes
    // this one.
    late.settings->startTimeout = std::chrono::milliseconds(200);
    EXPECT_EQ(late.run(), asio::error::timed_out);

    // The keyring gave no password: the proxy that follows can take no connection either.
    Download refused("https://one.test/file");
    refused.settings->setProxy(pendingFor(proxy));
    // No longer pending, but the port is still empty, which is what makes the proxy unusable.
    HttpProxySettings unusable = pendingFor(proxy);
    unusable.pending = false;
    EXPECT_EQ(runWaiting(refused, [&] { refused.settings->setProxy(unusable); }), error::unusable_proxy);

    // An https download asks an HTTP proxy for a tunnel with CONNECT, so its absence shows that
    // none of the three downloads got that far.
    EXPECT_THAT(tinyproxy.log(), Not(HasSubstr("CONNECT")));
}

TEST(Connection, AProxyThatRefusesOrMisbehavesFailsTheDownload)
{
    // The value is the reply code of the proxy: 0x5e is 94. A code of 0 is expected as 91, the
    // general refusal, so that it can't pass for success.
    const auto socks4 = [](int code) { return error_code(code, error::get_socks4_category()); };
    const error_code reset = asio::error::connection_reset;
    const error_code badProtocol = asio::error::no_protocol_option;
    // Each answer goes out after one message of the client, then the peer hangs up. A reply cut
    // short gives a reset: three bytes where SOCKS4 needs eight, or a SOCKS5 name announced as 9
    // bytes with only "one" following. In SOCKS5 the first answer chooses the login method and the
    // second carries the result, so "\5\5" is refusal 5, while 9 names no known reply. The last
    // case has a type outside the three that the other tests use.
    const struct
    {
        ProxyType type;
        std::vector<std::string> answers;
        error_code expected;
    } cases[] = {
        {ProxyType::Socks4, {"\0\x5a."s}, reset},
        {ProxyType::Socks4, {"\0\x5e......"s}, socks4(94)},
        {ProxyType::Socks4, {"\0\0......"s}, socks4(91)},
        {ProxyType::Socks4, {"\4\x5a......"s}, badProtocol},
        {ProxyType::Socks5, {""}, reset},
        {ProxyType::Socks5, {"\5\1"}, badProtocol},
        {ProxyType::Socks5, {"\5\xff"}, error::proxy_login_required},
        {ProxyType::Socks5, {"\5\0"s, "\5\5"}, {5, error::get_socks5_category()}},
        {ProxyType::Socks5, {"\5\0"s, "\5\x09"}, badProtocol},
        {ProxyType::Socks5, {"\5\0"s, "\5\0\0\2"s}, asio::error::operation_not_supported},
        {ProxyType::Socks5, {"\5\0"s, "\5\0\0\3\x09one"s}, reset},
        {ProxyType::Http, {""}, ParseError::end_of_stream},
        {ProxyType::Http, {"HTTP/1.1 200 OK\r\n"}, ParseError::partial_message},
        {ProxyType::Http, {"HTTP/1.1 204 No Content\r\n\r\n"}, makeStatusError(417)},
        {ProxyType::Http, {response("502 Bad Gateway", "", "sorry")}, makeStatusError(502)},
        {ProxyType{3}, {}, asio::error::operation_not_supported},
    };
    for (const auto& [type, answers, expected] : cases) {
        const ScriptedPeer proxy(replying(answers));
        // Not even an owner who accepts anything and wants only the header may be told that it went well.
        Download download("https://one.test/");
        download.settings->setProxy(proxyAt(type, proxy.port()));
        download.answer = acceptEverything;
        download.downloader().setOption(option::interruptOnHeaders, "1");
        EXPECT_EQ(download.run(), expected) << testing::PrintToString(answers);
    }
}

/// A download through an HTTP proxy ends as the handshake does, with a refusal as the proxy's status and a success
/// that opens no tunnel as 417.
error_code downloadResultOf(const support::TunnelAnswer& answer)
{
    // No error means that the tunnel opened, so the download goes on to the server and completes.
    if (!answer.result)
        return complete;
    if (answer.result.category() != corvane::tcp::error::tcp_http_category())
        return answer.result;
    constexpr unsigned expectationFailed = 417;
    const auto status = static_cast<unsigned>(answer.result.value());
    // A 204 becomes 417, because returning a success status would hide that there is no tunnel; a
    // 502 stays 502.
    return makeStatusError(status / 100 == 2 ? expectationFailed : status);
}

TEST(Connection, TakesEachAnswerOfAnHttpProxyAsTheOneHandshakeDoes)
{
    const support::Nginx nginx({.server = "location = /ok { return 200 \"through\"; }"});
    const support::Inbox<std::string> requests;
    for (const support::TunnelAnswer& answer : support::tunnelAnswers()) {
        SCOPED_TRACE(answer.what);
        const ScriptedPeer proxy(support::answeringTunnel(answer, 443, requests));
        Download download("https://one.test/ok");
        download.settings->setProxy(proxyAt(ProxyType::Http, proxy.port(), support::tunnelLogin));
        EXPECT_EQ(download.run(), downloadResultOf(answer));
        // Taking one request for each answer keeps the inbox in step with the loop.
        EXPECT_EQ(requests.next(), support::tunnelRequest("one.test:443"));
        EXPECT_EQ(download.body(), answer.result ? "" : "through");
    }
}

TEST(Connection, AProxyThatWantsALoginItWasNotGivenFailsAtOnce)
{
    // The proxy then waits for credentials that the client does not have.
    const auto wantingALogin = [](std::string choice) {
        // `choice` is captured by value, since the script outlives the call that made it. The
        // stall keeps the connection open, so the error must come from the client's own reading of
        // the choice and not from a hang-up.
        return [choice](PeerConnection& connection) {
            connection.readSome();
            connection.write(choice);
            connection.stall();
        };
    };
    const ScriptedPeer password(wantingALogin("\5\2"));
    const ScriptedPeer unknown(wantingALogin("\5\1"));
    // "\5\2" picks user and password: with no user there is nothing to send, and a password alone
    // does not count as a login. "\5\1" picks a method the client does not speak, so having a
    // login makes no difference.
    const struct
    {
        const ScriptedPeer& proxy;
        support::ProxyLogin login;
        error_code expected;
    } cases[] = {
        {password, {}, error::proxy_login_required},
        {password, {"", "secret"}, error::proxy_login_required},
        {unknown, {}, asio::error::no_protocol_option},
        {unknown, login, asio::error::no_protocol_option},
    };
    for (const auto& [proxy, as, expected] : cases) {
        SCOPED_TRACE(as.user);
        Download download("https://one.test/");
        download.settings->setProxy(proxyAt(ProxyType::Socks5, proxy.port(), as));
        // Far longer than the test should take: a client that waited for the stalled proxy would
        // end with a timeout and not with the expected error.
        download.settings->startTimeout = std::chrono::seconds(60);
        EXPECT_EQ(download.run(), expected);
    }
}

// The proxy grants the tunnel and closes it at once. This must not set off the TLS 1.2 fallback,
// which would show as a second connection. Which error comes out is left open.
TEST(Connection, ATunnelThatClosesAsItOpensIsOneFailedAttempt)
{
    const ScriptedPeer proxy([](PeerConnection& connection) {
        connection.readUntil("\r\n\r\n");
        connection.write("HTTP/1.1 200 Connection established\r\n\r\n");
    });
    Download download("https://one.test/");
    download.settings->setProxy(proxyAt(ProxyType::Http, proxy.port()));
    EXPECT_NE(download.run(), complete);
    EXPECT_EQ(proxy.connectionCount(), 1);
}

TEST(Connection, Socks4TriesTheNextAddressAndKeepsTheRefusalIfTheProxyHasGone)
{
    const support::HostsFile hosts("127.0.0.1 twice.test\n127.0.0.2 twice.test\n");
    // Asks glibc's resolver for all the addresses that the hosts file gives a name, so that there
    // is a second one to try.
    setenv("RESOLV_MULTI", "on", 1);
    const std::string refused = "\0\x5c......"s;

    // The script starts afresh on a new connection and would refuse again, so the second address
    // has to be asked for on the same connection. The third answer is for the HTTP request itself.
    const ScriptedPeer patient(replying({refused, "\0\x5a......"s, response("200 OK")}));
    EXPECT_EQ(fetchThrough(proxyAt(ProxyType::Socks4, patient.port()), "http://twice.test/"), complete);

    // Hangs up after the refusal. The code 0x5c, 92, must survive as the result and not be
    // replaced by the error of the closed connection.
    const ScriptedPeer curt(replying({refused}));
    EXPECT_EQ(fetchThrough(proxyAt(ProxyType::Socks4, curt.port()), "http://twice.test/"),
              error_code(92, error::get_socks4_category()));
}

TEST(Connection, ARequestThatCannotBeMadeEndsWithAnError)
{
    const ScriptedPeer peer(answering(response("200 OK")));
    EXPECT_EQ(Download("not a url").run(), errc::invalid_argument);
    EXPECT_EQ(Download("https:///nohost").run(), errc::invalid_argument);
    EXPECT_EQ(Download("ftp://one.test/").run(), asio::error::operation_not_supported);
    EXPECT_EQ(Download("http://one.test:1/").run(), asio::error::connection_refused);
    // SOCKS5 stores the length of the user name in one byte, so 255 is the limit and 256 can't be
    // sent. The error has to come before connecting, as port 1 would otherwise give
    // connection_refused as above.
    EXPECT_EQ(fetchThrough(proxyAt(ProxyType::Socks5, 1, {std::string(256, 'u')}), urlOf(peer)),
              asio::error::no_protocol_option);

    // One value is too long, the other would add a header line of its own through its line break.
    // Both are accepted by addHeaders and reported as the result of the download.
    for (const std::string& value : {std::string(70'000, 'x'), "a\r\nInjected: b"s}) {
        Download download(urlOf(peer));
        download.downloader().addHeaders({{"X-Value", value}});
        EXPECT_EQ(download.run(), errc::invalid_argument);
    }

    Download download(urlOf(peer));
    // These are mistakes of the calling code, so they throw at once instead of ending the
    // download. Content-Length is recognised in any case.
    EXPECT_THROW(download.downloader().setOption("Target", "/other"), std::logic_error);
    EXPECT_THROW(download.downloader().addHeaders({{"content-LENGTH", "1"}}), std::logic_error);
    EXPECT_THROW(download.downloader().addHeaders({{"X.Y", "1"}}), std::logic_error);
}

TEST(Connection, SendsTheRequestAsItWasSetUp)
{
    // Sends the request back as the response body, so the test sees the exact bytes. The 3 is the
    // length of "x=1" and must change with the content.
    const ScriptedPeer echo([](PeerConnection& connection) {
        const std::string header = connection.readUntil("\r\n\r\n");
        connection.write(response("200 OK", "", header + connection.read(3)));
    });
    Download download(urlOf(echo) + "/a%20b?c=d#fragment");
    download.downloader().setMethod(boost::beast::http::verb::post);
    // The version is written as major * 10 + minor, so 10 is HTTP/1.0.
    download.downloader().setHttpVersion(10);
    download.downloader().setContent("x=1");
    download.downloader().addHeaders({{"A", "1"}, {"Accept", "text/html"}, {"A", "2"}});

    EXPECT_EQ(download.run(), complete);
    // The fragment is left out and %20 stays as it was. The two A headers stand together in the
    // order they were added, although Accept came between them.
    EXPECT_EQ(download.body(), "POST /a%20b?c=d HTTP/1.0\r\nHost: one.test:" + std::to_string(echo.port()) +
                                   "\r\nA: 1\r\nA: 2\r\nAccept: text/html\r\nAccept-Encoding: gzip, deflate\r\n"
                                   "Content-Length: 3\r\n\r\nx=1");
}
