#include <corvane/http/context/HttpApplicationContext.h>
#include <corvane/http/pool/connection.h>
#include <corvane/http/pool/pool.h>
#include <corvane/http/text/HttpError.h>
#include <corvane/runtime/stop/StopSource.h>
#include <corvane/tcp/TcpErrors.h>

#include <support/HostsFile.h>
#include <support/Inbox.h>
#include <support/Nginx.h>
#include <support/Proxies.h>
#include <support/ScriptedPeer.h>

#include <boost/asio/thread_pool.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include <set>

using namespace corvane;
using namespace std::chrono_literals;
namespace asio = boost::asio;
namespace beast = boost::beast;
using boost::system::error_code;
using Connected = std::pair<error_code, std::shared_ptr<http::connection>>;

namespace {

struct ConnectJob final : http::pool::connect_job_base
{
    template <class... Args>
    explicit ConnectJob(support::Inbox<Connected> answers, Args&&... args)
        : connect_job_base(std::forward<Args>(args)...), answers(std::move(answers))
    {}

    void complete(const error_code& ec, std::shared_ptr<http::connection> connection) override
    {
        answers({ec, std::move(connection)});
    }

    support::Inbox<Connected> answers;
};

/// Sends a GET as soon as it has its connection, and tells what came back.
struct FetchJob final : http::pool::connect_job_base
{
    FetchJob(support::Inbox<std::string> bodies, std::string target)
        : connect_job_base(true, "http://one.test" + target), bodies(std::move(bodies)), target(std::move(target))
    {}

    void complete(const error_code& ec, std::shared_ptr<http::connection> connection) override
    {
        if (ec)
            return bodies(ec.to_string());
        auto exchange = std::make_shared<std::pair<beast::http::request<beast::http::empty_body>,
                                                   beast::http::response<beast::http::string_body>>>();
        exchange->first = {beast::http::verb::get, target, 11};
        exchange->first.set(beast::http::field::host, "one.test");
        connection->transact(exchange->first, exchange->second, {},
                             [exchange, connection, bodies = bodies](error_code ec) {
                                 bodies(ec ? ec.to_string() : exchange->second.body());
                             });
    }

    support::Inbox<std::string> bodies;
    std::string target;
};

struct ShutdownJob final : http::pool::shutdown_job_base
{
    explicit ShutdownJob(support::Inbox<error_code> answers) : answers(std::move(answers)) {}
    void complete(const error_code& ec) override { answers(ec); }
    support::Inbox<error_code> answers;
};

class PoolTest : public testing::Test
{
protected:
    ~PoolTest() override
    {
        pool.async_shutdown(std::make_unique<ShutdownJob>(shutdowns));
        shutdowns.next();
    }

    template <class... Args>
    Connected connect(Args&&... args)
    {
        pool.async_connect(std::make_unique<ConnectJob>(answers, std::forward<Args>(args)...));
        return answers.next();
    }

    /// The body of a GET on `connection`, or the failure.
    static std::string fetch(http::connection& connection, const std::string& target)
    {
        beast::http::request<beast::http::empty_body> request(beast::http::verb::get, target, 11);
        request.set(beast::http::field::host, "one.test");
        beast::http::response<beast::http::string_body> response;
        const support::Inbox<error_code> done;
        connection.transact(request, response, {}, done);
        const error_code ec = done.next();
        return ec ? ec.to_string() : response.body();
    }

    const support::Nginx nginx{{.server = R"(
        location = /ok { return 200 "fine"; }
        location = /close { keepalive_requests 1; return 200 "closing"; })",
                                .logFormat = "$connection $request_uri"}};
    asio::thread_pool executor{1};
    http::pool pool{executor.get_executor()};
    const support::Inbox<Connected> answers;
    const support::Inbox<error_code> shutdowns;
};

TEST_F(PoolTest, ConnectsDirectlyAndThroughEitherProxy)
{
    const support::Tinyproxy httpProxy({"user", "secret"});
    const support::Microsocks socksProxy({"user", "secret"});
    const http::ProxyServer proxies[] = {
        {},
        {http::ProxyType::Http, "127.0.0.1", httpProxy.port(), {"user", "secret"}},
        {http::ProxyType::Socks5, "localhost", socksProxy.port(), {"user", "secret"}},
    };
    for (const auto& proxy : proxies) {
        pool.set_proxy_settings(proxy);
        for (const char* url : {"http://one.test/", "HTTPS://one.test:443/"}) {
            const auto [ec, connection] = connect(false, std::string(url));
            ASSERT_FALSE(ec) << url << ' ' << ec.message();
            EXPECT_EQ(fetch(*connection, "/ok"), "fine") << url;
        }
    }
    pool.set_proxy_settings({http::ProxyType::Http, "127.0.0.1", httpProxy.port(), {"user", "wrong"}});
    EXPECT_EQ(&connect(false, std::string("http://one.test/")).first.category(), &tcp::error::tcp_http_category());
}

TEST_F(PoolTest, OnlyTheProxyNeedsToKnowTheServersName)
{
    const support::Tinyproxy httpProxy({"user", "secret"});
    const support::Microsocks socksProxy({"user", "secret"});
    // As on an office network, where this machine can look up nothing but the proxy.
    const support::HostsFile hosts("127.0.0.1 localhost proxy.test\n");
    const http::ProxyServer proxies[] = {
        {http::ProxyType::Http, "proxy.test", httpProxy.port(), {"user", "secret"}},
        {http::ProxyType::Socks5, "proxy.test", socksProxy.port(), {"user", "secret"}},
    };
    for (const auto& proxy : proxies) {
        pool.set_proxy_settings(proxy);
        for (const char* url : {"http://one.test/", "https://one.test/", "http://127.0.0.1/"}) {
            const auto [ec, connection] = connect(false, std::string(url));
            ASSERT_FALSE(ec) << url << " through " << static_cast<int>(proxy.type().value()) << ": " << ec.message();
            EXPECT_EQ(fetch(*connection, "/ok"), "fine") << url;
        }
    }
    EXPECT_THAT(httpProxy.log(), testing::HasSubstr("one.test:443"));
    // A port that does not fit is refused here, not carried to the proxy cut down to another one.
    EXPECT_EQ(connect(false, std::string("http://one.test:65616/")).first, asio::error::service_not_found);

    // Without a proxy the name is still looked up here, and cannot be found.
    pool.set_proxy_settings({});
    EXPECT_EQ(connect(false, std::string("http://one.test/")).first.category(), asio::error::get_netdb_category());
}

TEST_F(PoolTest, KeepAliveJobsShareAtMostTwoConnectionsAndOutliveTheirClose)
{
    const support::Inbox<std::string> bodies;
    const auto fetchAll = [&](const std::string& target, std::size_t count) {
        for (std::size_t job = 0; job < count; ++job)
            pool.async_connect(std::make_unique<FetchJob>(bodies, target));
        std::multiset<std::string> all;
        for (std::size_t job = 0; job < count; ++job)
            all.insert(bodies.next());
        return all;
    };
    const std::vector<std::string> fine(10, "fine");
    EXPECT_EQ(fetchAll("/ok", 10), std::multiset<std::string>(fine.begin(), fine.end()));
    EXPECT_LE(pool.cached_connection_count(), 2u);
    ASSERT_TRUE(support::waitUntil([&] { return nginx.accessLog().size() == 10; }));
    std::set<std::string> used;
    for (const std::string& line : nginx.accessLog())
        used.insert(line.substr(0, line.find(' ')));
    EXPECT_LE(used.size(), 2u);

    // nginx closes each connection after this answer; the jobs queued behind it on one connection learn so.
    for (const std::string& body : fetchAll("/close", 4))
        EXPECT_TRUE(body == "closing" || body == "corvane.http:2") << body;
    EXPECT_EQ(fetchAll("/ok", 10), std::multiset<std::string>(fine.begin(), fine.end()));
}

TEST_F(PoolTest, EveryJobIsAnsweredOnceWhateverHappens)
{
    const support::ScriptedPeer silent([](support::PeerConnection& connection) { connection.stall(); });
    const std::pair<std::string, error_code> urls[] = {
        {"ftp://one.test/", http::error::invalid_scheme},
        {"http://one.test:1/", asio::error::connection_refused},
        {"http://[::1/", http::error::invalid_url},
    };
    for (const auto& [url, expected] : urls)
        EXPECT_EQ(connect(false, url).first, expected) << url;

    pool.set_proxy_settings({http::ProxyType::Socks5, "127.0.0.1", silent.port()});
    pool.set_connect_timeout(100ms);
    EXPECT_EQ(connect(true, std::string("http://one.test/")).first, http::error::timeout);
    pool.set_connect_timeout(60s);
    stop_source stop;
    pool.async_connect(std::make_unique<ConnectJob>(answers, true, std::string("http://one.test/"), stop.get_token()));
    ASSERT_TRUE(support::waitUntil([&] { return silent.connectionCount() == 2; }));
    stop.request_stop({});
    EXPECT_EQ(answers.next().first, asio::error::operation_aborted);

    pool.set_proxy_settings({});
    ASSERT_FALSE(connect(true, std::string("http://one.test/")).first);
    pool.async_shutdown(std::make_unique<ShutdownJob>(shutdowns));
    EXPECT_EQ(shutdowns.next(), error_code());
    EXPECT_EQ(pool.cached_connection_count(), 0u);
    EXPECT_EQ(connect(true, std::string("http://one.test/")).first, http::error::pool_disposed);
    EXPECT_TRUE(answers.takeAll().empty());
}

TEST_F(PoolTest, AJobWaitingBehindAnotherConnectToItsTargetKeepsItsOwnDeadline)
{
    const support::ScriptedPeer silent([](support::PeerConnection& connection) { connection.stall(); });
    pool.set_proxy_settings({http::ProxyType::Socks5, "127.0.0.1", silent.port()});
    pool.set_connect_timeout(200ms);
    // Far beyond the deadline: the second job is still waiting for its turn when its time is up.
    pool.set_pending_wait_interval(10min);
    for (int job = 0; job < 2; ++job)
        pool.async_connect(std::make_unique<ConnectJob>(answers, true, std::string("http://one.test/")));

    EXPECT_EQ(answers.next().first, http::error::timeout);
    EXPECT_EQ(answers.next().first, http::error::timeout);
    // Only the first job ever reached the proxy, though the proxy may take a moment to count it.
    ASSERT_TRUE(support::waitUntil([&] { return silent.connectionCount() > 0; }));
    EXPECT_EQ(silent.connectionCount(), 1);
}

} // namespace

namespace {

TEST(ContextPoolTest, AContextMakesItsPoolOnceAndShutsItDownWhenReleased)
{
    asio::thread_pool executor{1};
    {
        http::HttpApplicationContext context(executor.get_executor());
        http::pool* const made = context.pool();
        EXPECT_EQ(context.pool(), made);
        const http::HttpApplicationContext copy = context;
        EXPECT_NE(const_cast<http::HttpApplicationContext&>(copy).pool(), made);

        const support::Inbox<Connected> answers;
        made->async_connect(std::make_unique<ConnectJob>(answers, true, std::string("http://one.test:1/")));
        EXPECT_EQ(answers.next().first, asio::error::connection_refused);
        context.releasePool();
        EXPECT_DEATH(context.pool(), "");
    }
    executor.join();
}

} // namespace
