/*
 * Runs a single connection check per case against local peers and compares its outcome with the
 * one expected, first for the answers of an HTTP proxy, then for server certificates. Each case
 * has its own `io_context`: a coroutine is spawned on it, and `run` returns once no work is left,
 * so the results can be read right after it. Result codes start as `would_block`, which therefore
 * marks a step that never finished.
 */
#include <Base/probe/ProbeCheck.h>

#include <support/Nginx.h>
#include <support/TunnelAnswers.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

namespace {

namespace asio = boost::asio;
using boost::system::error_code;

/// What the check makes of an answer: the handshake's result, and whether the fault lies with the proxy. Only a
/// gateway's refusal says that the proxy did its part and what lies beyond it failed.
struct Verdict
{
    error_code result;
    Base::ProxyFault fault = Base::ProxyFault::None;

    // Lets one `EXPECT_EQ` compare the result and the fault together.
    bool operator==(const Verdict&) const = default;
};

// GoogleTest prints a mismatch through this operator. The fault is shown as its number.
std::ostream& operator<<(std::ostream& out, const Verdict& verdict)
{
    return out << verdict.result << ", proxy fault " << static_cast<int>(verdict.fault);
}

// Works out the expected verdict from the scripted answer: 407 gives `RefusedLogin`, 504 gives
// `None` with the error kept, and 403 would give `HandshakeFailed`. An answer without an error
// gives the default verdict.
Verdict verdictOf(const support::TunnelAnswer& answer)
{
    using Base::ProxyFault;
    if (!answer.result)
        return {};
    // Only in this category is the value an HTTP status, so the category is settled before the
    // number is read.
    if (answer.result.category() != corvane::tcp::error::tcp_http_category())
        return {answer.result, ProxyFault::HandshakeFailed};
    const int status = answer.result.value();
    if (status == 401 || status == 407)
        return {answer.result, ProxyFault::RefusedLogin};
    return {answer.result, status == 502 || status == 504 ? ProxyFault::None : ProxyFault::HandshakeFailed};
}

TEST(ProbeCheck, TakesEachAnswerOfAnHttpProxyAsTheOneHandshakeDoes)
{
    const support::Nginx nginx;
    // Outlives the cases: each one takes its own request out with `next`, or the following case
    // would be compared with a stale one.
    const support::Inbox<std::string> requests;
    for (const support::TunnelAnswer& answer : support::tunnelAnswers()) {
        SCOPED_TRACE(answer.what);
        const support::ScriptedPeer proxy(support::answeringTunnel(answer, 80, requests));
        asio::io_context context;
        Base::ProbeCheck check(context.get_executor(), {});
        const corvane::http::HttpProxySettings settings{.type = corvane::http::ProxyType::Http,
                                                        .address = "127.0.0.1",
                                                        .port = std::to_string(proxy.port()),
                                                        .user = support::tunnelLogin.user,
                                                        .password = support::tunnelLogin.password};
        // Made out here: g++ 12 cannot make texts of literals within a coroutine.
        const std::vector<std::string> urls{"http://one.test/"};
        const std::string userAgent = "probe";
        error_code connected = asio::error::would_block;
        error_code transacted = asio::error::would_block;
        // The coroutine refers to locals of this case, which holds because `run` ends before they
        // do.
        asio::co_spawn(
            context,
            [&]() -> asio::awaitable<void> {
                connected = co_await check.connect(urls, settings);
                // A refused tunnel must carry no request, so `transacted` keeps its `would_block`,
                // as the last check of the case expects.
                if (!connected)
                    transacted = co_await check.transact(userAgent);
            },
            asio::detached);
        context.run();
        EXPECT_EQ((Verdict{connected, check.proxyFault()}), verdictOf(answer));
        // The URL names no port, yet the tunnel is asked for with one: `http` gives 80.
        EXPECT_EQ(requests.next(), support::tunnelRequest("one.test:80"));
        EXPECT_EQ(transacted, answer.result ? asio::error::would_block : error_code());
    }
}

TEST(ProbeCheck, TellsACertificateRefusedForItsDatesFromEveryOtherRefusal)
{
    using Kind = support::CertificateKind;
    const struct
    {
        Kind certificate;
        const char* what;
        bool outOfDate;
    } cases[] = {
        {Kind::Good, "good", false},
        {Kind::Expired, "expired", true},
        {Kind::NotYetValid, "not valid yet", true},
        {Kind::SelfSigned, "self-signed", false},
        {Kind::WrongName, "for another name", false},
    };
    for (const auto& [certificate, what, outOfDate] : cases) {
        SCOPED_TRACE(what);
        const support::Nginx nginx({.certificate = certificate});
        asio::io_context context;
        Base::ProbeCheck check(context.get_executor(), {});
        // Named out here: g++ 12 mishandles a braced temporary within a coroutine.
        const std::vector<std::string> urls{"https://127.0.0.1/"};
        const corvane::http::HttpProxySettings noProxy;
        error_code connected = asio::error::would_block;
        asio::co_spawn(
            context, [&]() -> asio::awaitable<void> { connected = co_await check.connect(urls, noProxy); },
            asio::detached);
        context.run();
        // Whatever the kind, a bad certificate must fail the connection. The flag below only tells
        // why, and stays false for a self-signed one.
        EXPECT_EQ(!connected, certificate == Kind::Good) << connected.message();
        EXPECT_EQ(check.metCertificateOutOfDate(), outOfDate);
    }
}

} // namespace
