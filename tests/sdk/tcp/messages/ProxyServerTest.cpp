#include <corvane/tcp/ProxyServer.h>

using namespace corvane::http;
namespace asio = boost::asio;

namespace {

TEST(ProxyServerTest, AnAddressLiteralBecomesTheEndpointAndANameIsKept)
{
    const ProxyServer byAddress(ProxyType::Http, "10.0.0.5", 3128);
    EXPECT_FALSE(byAddress.hasDomain());
    EXPECT_EQ(byAddress.address(), ProxyServer::Endpoint(asio::ip::make_address("10.0.0.5"), 3128));
    EXPECT_EQ(byAddress.port(), 3128);

    const ProxyServer byName(ProxyType::Http, "proxy.test", 3128);
    EXPECT_EQ(byName.domain(), "proxy.test");
    EXPECT_EQ(byName.address().port(), 0);
    EXPECT_EQ(ProxyServer(ProxyType::Socks5, "::1", 1080).address().address(), asio::ip::make_address("::1"));
    EXPECT_EQ(ProxyServer(ProxyType::Socks5, asio::ip::make_address("::1"), 1080).port(), 0);
}

TEST(ProxyServerTest, EqualityComparesNamesWithNamesAndAddressesWithAddresses)
{
    const ProxyServer named(ProxyType::Http, "proxy.test", 8080);
    ProxyServer resolved = named;
    resolved.address({asio::ip::make_address("10.0.0.5"), 8080});
    const ProxyServer literal(ProxyType::Http, "10.0.0.5", 8080);
    const ProxyServer literalOtherPortField(ProxyType::Http, asio::ip::make_address("10.0.0.5"), 8080);

    EXPECT_EQ(named, resolved);
    EXPECT_NE(named, ProxyServer(ProxyType::Http, "proxy.test", 8081));
    EXPECT_EQ(literal, literalOtherPortField);
    EXPECT_NE(named, literal);
    EXPECT_NE(literal, named);
    EXPECT_NE(literal, ProxyServer(ProxyType::Socks5, "10.0.0.5", 8080));
    EXPECT_NE(literal, ProxyServer(ProxyType::Http, "10.0.0.5", 8080, {"u", ""}));
}

TEST(ProxyServerTest, CredentialsAuthorizeInTheBasicScheme)
{
    EXPECT_FALSE(ProxyCredentials("u", "").empty());
    EXPECT_TRUE(ProxyCredentials("", "p").empty());
    EXPECT_EQ(ProxyCredentials("u", "").authorization(), "Basic dTo=");
    EXPECT_EQ(ProxyCredentials("us", "").authorization(), "Basic dXM6");
    EXPECT_EQ(ProxyCredentials("a", "bcde").authorization(), "Basic YTpiY2Rl");
}

} // namespace
