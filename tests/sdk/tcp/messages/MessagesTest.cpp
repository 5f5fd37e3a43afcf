#include <corvane/tcp/Alpn.h>
#include <corvane/tcp/ProxyMessages.h>
#include <corvane/tcp/TlsSession.h>

#include <boost/system/system_error.hpp>

using namespace corvane::tcp;

TEST(ProxyMessages, SocksRequestsAreWhatTheProtocolsSay)
{
    EXPECT_EQ(hexDump(makeSocks4Request({192, 0, 2, 10}, 443, "ab")), "04 01 01 bb c0 00 02 0a 61 62 00");
    EXPECT_EQ(hexDump(makeSocks5Greeting(true)), "05 02 00 02");
    EXPECT_EQ(hexDump(makeSocks5Greeting(false)), "05 01 00");
    EXPECT_EQ(hexDump(makeSocks5AuthRequest("a", "bc")), "01 01 61 02 62 63");
    EXPECT_EQ(hexDump(makeSocks5ConnectRequest("192.0.2.10", 443)), "05 01 00 01 c0 00 02 0a 01 bb");
    EXPECT_EQ(hexDump(makeSocks5ConnectRequest("a.b", 80)), "05 01 00 03 03 61 2e 62 00 50");
    EXPECT_EQ(hexDump(makeSocks5ConnectRequest("::1", 80)),
              "05 01 00 04 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 00 50");

    EXPECT_EQ(makeSocks5AuthRequest(std::string(255, 'u'), "").size(), 258u);
    EXPECT_THROW(makeSocks5AuthRequest(std::string(256, 'u'), ""), std::length_error);
}

TEST(ProxyMessages, ASocks5ReplyIsReadToItsEndAndNoFurther)
{
    const std::pair<Bytes, std::size_t> replies[] = {{{5, 0, 0, 1}, 10}, {{5, 0, 0, 4}, 22}, {{5, 0, 0, 3, 200}, 207}};
    for (auto [wire, size] : replies) {
        wire.resize(300, 3);
        std::size_t received = socks5AnswerSize;
        while (const std::size_t missing = socks5ReplyBytesMissing(ByteView(wire).first(received)).value())
            received += missing;
        EXPECT_EQ(received, size);
    }
    EXPECT_EQ(socks5ReplyBytesMissing(Bytes{5, 0, 0, 2}), std::nullopt);
}

TEST(ProxyMessages, ConnectBracketsIpv6AndSendsTheAuthorizationGiven)
{
    EXPECT_EQ(makeConnectRequest("::1", 8443, ""),
              "CONNECT [::1]:8443 HTTP/1.1\r\nHost: [::1]:8443\r\nProxy-Connection: keep-alive\r\n\r\n");
    EXPECT_THAT(makeConnectRequest("one.test", 443, makeProxyAuthorization("Aladdin", "open sesame")),
                testing::EndsWith("\r\nProxy-Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n\r\n"));
}

TEST(Alpn, OffersAndRecognisesExactNames)
{
    EXPECT_EQ(makeAlpnList(AlpnHttp11 | AlpnHttp2), "\x08http/1.1\x02h2");
    EXPECT_EQ(parseAlpnProtocol("h2"), AlpnHttp2);
    EXPECT_EQ(parseAlpnProtocol("h2c"), AlpnNone);
}

TEST(TlsSession, RefusesHostsThatWouldWeakenTheNameCheck)
{
    EXPECT_THROW(makeTlsSession(TlsVersion::Tls13, ""), boost::system::system_error);
    EXPECT_THROW(makeTlsSession(TlsVersion::Tls13, ".test"), boost::system::system_error);
}
