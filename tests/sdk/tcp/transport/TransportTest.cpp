#include <corvane/tcp/TcpErrors.h>
#include <corvane/tcp/direct.h>

#include <support/Inbox.h>
#include <support/ScriptedPeer.h>

#include <boost/asio/thread_pool.hpp>

using namespace corvane::tcp;
using namespace std::chrono_literals;
namespace asio = boost::asio;
using boost::system::error_code;
using Outcome = std::pair<error_code, std::size_t>;
using Outcomes = support::Inbox<Outcome>;

namespace {

/// Every kind of job, each answering into the same inbox.
template <class Base>
struct Job : Base
{
    template <class... Args>
    explicit Job(Outcomes outcomes, Args&&... args) : Base(std::forward<Args>(args)...), outcomes(std::move(outcomes))
    {}

    void complete(const error_code& ec, int protocol) { outcomes({ec, protocol}); }
    void complete(const error_code& ec, std::size_t bytes) { outcomes({ec, bytes}); }
    void complete(const error_code& ec) { outcomes({ec, 0}); }

    Outcomes outcomes;
};

struct ConnectJob final : Job<connection::connect_job_base>
{
    using Job::Job;
    void complete(const error_code& ec, int protocol) override { Job::complete(ec, protocol); }
};

struct ReadJob final : Job<connection::read_job_base>
{
    using Job::Job;
    void complete(const error_code& ec, std::size_t bytes) override { Job::complete(ec, bytes); }
};

struct WriteJob final : Job<connection::write_job_base>
{
    using Job::Job;
    void complete(const error_code& ec, std::size_t bytes) override { Job::complete(ec, bytes); }
};

struct ShutdownJob final : Job<connection::shutdown_job_base>
{
    using Job::Job;
    void complete(const error_code& ec) override { Job::complete(ec); }
};

class TransportTest : public testing::Test
{
protected:
    Outcome connect(std::uint16_t port)
    {
        connection::lock_type lock(transport.get_mutex());
        const asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), port);
        transport.async_connect(
            lock, std::make_unique<ConnectJob>(outcomes, transport.get_impl(), endpoint, "one.test", false));
        lock.unlock();
        return outcomes.next();
    }

    void startRead(Outcomes into, bool locked = true)
    {
        connection::lock_type lock(transport.get_mutex(), std::defer_lock);
        if (locked)
            lock.lock();
        transport.async_read_some(lock,
                                  std::make_unique<ReadJob>(into, transport.get_impl(),
                                                            std::vector<asio::mutable_buffer>{asio::buffer(received)}));
    }

    Outcome read()
    {
        startRead(outcomes);
        return outcomes.next();
    }

    Outcome write(const std::string& bytes)
    {
        connection::lock_type lock(transport.get_mutex());
        transport.async_write_some(lock,
                                   std::make_unique<WriteJob>(outcomes, transport.get_impl(),
                                                              std::vector<asio::const_buffer>{asio::buffer(bytes)}));
        lock.unlock();
        return outcomes.next();
    }

    void startShutdown(Outcomes into, bool cancelPending)
    {
        connection::lock_type lock(transport.get_mutex());
        transport.async_shutdown(lock, std::make_unique<ShutdownJob>(into, transport.get_impl(), cancelPending));
    }

    asio::thread_pool executor{1};
    direct transport{executor.get_executor()};
    const Outcomes outcomes;
    std::array<char, 64> received{};
};

TEST(TcpErrorsTest, EachCategoryNamesItsOwnValues)
{
    using namespace corvane::tcp::error;
    const std::tuple<error_code, std::string, bool> cases[] = {
        {make_error_code(timeout), "timeout", true},
        {make_error_code(already_closed), "already closed", true},
        {{0, tcp_category()}, "unknown tcp error", false},
        {{10, tcp_category()}, "unknown tcp error", true},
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
