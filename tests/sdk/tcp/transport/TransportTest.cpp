#include "TransportFixture.h"

#include <corvane/tcp/direct.h>

using namespace std::chrono_literals;
namespace {

using TransportTest = TransportFixture<direct>;

TEST(TcpErrorsTest, EachCategoryNamesItsOwnValues)
{
    using namespace corvane::tcp::error;
    const std::tuple<error_code, std::string, bool> cases[] = {
        {make_error_code(timeout), "timeout", true},
        {make_error_code(already_closed), "already closed", true},
        {{0, tcp_category()}, "unknown tcp error", false},
        {make_error_code(login_required), "the proxy wants a login", true},
        {{11, tcp_category()}, "unknown tcp error", true},
        {make_error_code(success), "success", false},
        {make_error_code(address_not_supported), "address not supported", true},
        {{9, tcp_socks5_category()}, "unknown socks5 proxy error", true},
        {make_http_error_code(200), "ok", true},
        {make_http_error_code(404), "not found", true},
        {make_http_error_code(226), "im used", true},
        {make_http_error_code(599), "network connect timeout error", true},
        {make_http_error_code(418), "unknown http proxy error", true},
    };
    for (const auto& [code, message, failed] : cases) {
        EXPECT_EQ(code.message(), message) << code;
        EXPECT_EQ(bool(code), failed) << code;
    }
    EXPECT_EQ(make_error_code(timeout).to_string(), "corvane.tcp:1");
    EXPECT_NE(make_error_code(not_allowed), error_code(not_allowed, tcp_category()));
}

TEST_F(TransportTest, ConnectsReadsAndWritesAndRefusesABusyDirection)
{
    EXPECT_EQ(connect(1).first, asio::error::connection_refused);
    EXPECT_FALSE(transport.is_open());

    const support::ScriptedPeer echo([](support::PeerConnection& connection) {
        connection.write(connection.read(4));
        connection.stall();
    });
    EXPECT_EQ(connect(echo.port()), Outcome({}, 0));

    const Outcomes firstRead;
    startRead(firstRead);
    EXPECT_EQ(connect(echo.port()).first, error::operation_pending);
    EXPECT_TRUE(transport.is_open());
    startRead(outcomes);
    EXPECT_EQ(outcomes.next(), Outcome(error::operation_pending, 0));
    EXPECT_EQ(write("ping"), Outcome({}, 4));
    EXPECT_EQ(firstRead.next(), Outcome({}, 4));
    EXPECT_EQ(std::string(received.data(), 4), "ping");

    startRead(outcomes, false);
    EXPECT_EQ(outcomes.next(), Outcome(error::lock_required, 0));
    EXPECT_TRUE(firstRead.takeAll().empty());
}

TEST_F(TransportTest, ADeadlineHoldsForEveryLaterOperationUntilItIsSetAgain)
{
    const support::ScriptedPeer slow([](support::PeerConnection& connection) {
        connection.read(1);
        connection.write("late");
        connection.stall();
    });
    ASSERT_EQ(connect(slow.port()).first, error_code());

    transport.expires_after(10ms);
    EXPECT_EQ(read(), Outcome(error::timeout, 0));
    EXPECT_EQ(write("x").first, error::timeout);
    transport.expires_never();
    EXPECT_EQ(write("x"), Outcome({}, 1));
    EXPECT_EQ(read(), Outcome({}, 4));
    transport.expires_at(connection::clock::time_point::min());
    EXPECT_EQ(read().first, error::timeout);
    // A write that the socket takes at once still ends with the deadline that had passed before it began.
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(write("x").first, error::timeout) << i;
}

TEST_F(TransportTest, AShutdownWaitsForCancelledTransfersOrRefuses)
{
    startShutdown(outcomes, false);
    EXPECT_EQ(outcomes.next(), Outcome({}, 0));

    const support::ScriptedPeer silent([](support::PeerConnection& connection) { connection.stall(); });
    ASSERT_EQ(connect(silent.port()).first, error_code());
    const Outcomes pendingRead;
    startRead(pendingRead);
    startShutdown(outcomes, false);
    EXPECT_EQ(outcomes.next(), Outcome(error::operation_pending, 0));

    startShutdown(outcomes, true);
    EXPECT_EQ(pendingRead.next(), Outcome(asio::error::operation_aborted, 0));
    EXPECT_EQ(outcomes.next(), Outcome({}, 0));
    startShutdown(outcomes, false);
    EXPECT_EQ(outcomes.next().first, error_code());
    EXPECT_EQ(read().first, asio::error::eof);
    transport.close();
    EXPECT_FALSE(transport.is_open());
}

} // namespace
