#include <corvane/tcp/HttpConnectHandshake.h>

#include <support/TunnelAnswers.h>

using namespace corvane::tcp;
using boost::system::error_code;

namespace {

struct Exchange
{
    std::string sent;
    error_code result;
    /// Whether the handshake asked for more than the proxy's answer.
    bool readPastTheAnswer = false;
};

/// Drives the handshake as a transport does over a proxy that sends `answer` in reads of at most `pieceSize` bytes
/// and then hangs up.
Exchange run(HttpConnectHandshake handshake, std::string_view answer, std::size_t pieceSize)
{
    Exchange exchange;
    auto step = handshake.start();
    exchange.sent = step.message;
    while (!step.done()) {
        const std::string_view read = answer.substr(0, std::min({step.readAtMost, pieceSize, answer.size()}));
        answer.remove_prefix(read.size());
        exchange.readPastTheAnswer = read.empty();
        step = handshake.received(read);
    }
    exchange.result = handshake.result();
    return exchange;
}

} // namespace

TEST(HttpConnectHandshake, TakesOnlyAPlain200ForATunnelHoweverTheAnswerIsCut)
{
    constexpr std::size_t wholeReads = HttpConnectHandshake::headLimit + 1;
    for (const support::TunnelAnswer& answer : support::tunnelAnswers()) {
        for (const std::size_t pieceSize : {wholeReads, std::size_t{7}, std::size_t{1}}) {
            if (answer.comesWhole && pieceSize != wholeReads)
                continue;
            SCOPED_TRACE(testing::Message() << answer.what << ", in reads of " << pieceSize);
            const Exchange exchange = run({"one.test", 443, "", ""}, answer.answer, pieceSize);
            EXPECT_EQ(exchange.result, answer.result);
            // Only a hang-up is found by reading on.
            const bool hangsUp = answer.result == boost::beast::http::error::end_of_stream ||
                                 answer.result == boost::beast::http::error::partial_message;
            EXPECT_EQ(exchange.readPastTheAnswer, hangsUp);
        }
    }
}

TEST(HttpConnectHandshake, SendsCredentialsOnlyWithAUser)
{
    const struct
    {
        std::string host, user, password, request;
    } cases[] = {
        {"one.test", "", "ignored",
         "CONNECT one.test:443 HTTP/1.1\r\nHost: one.test:443\r\nProxy-Connection: keep-alive\r\n\r\n"},
        {"::1", "", "", "CONNECT [::1]:443 HTTP/1.1\r\nHost: [::1]:443\r\nProxy-Connection: keep-alive\r\n\r\n"},
        {"one.test", "Aladdin", "open sesame",
         "CONNECT one.test:443 HTTP/1.1\r\nHost: one.test:443\r\nProxy-Connection: keep-alive\r\n"
         "Proxy-Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n\r\n"},
        {"one.test", "u", "", "Proxy-Authorization: Basic dTo=\r\n"},
    };
    for (const auto& [host, user, password, request] : cases) {
        SCOPED_TRACE(user);
        EXPECT_THAT(HttpConnectHandshake(host, 443, user, password).start().message, testing::HasSubstr(request));
    }
}
