#include <corvane/tiktok/webview/TimedWait.h>

#include <boost/asio/io_context.hpp>

namespace corvane::tiktokreceiver {
namespace {

using namespace std::chrono_literals;
using Timer = boost::asio::system_timer;
using testing::ElementsAre;

class TimedWaitTest : public testing::Test
{
protected:
    void wait(std::chrono::milliseconds duration)
    {
        Utils::asyncWaitAndCheckExpiration(m_timer, duration, [this](bool ranOut) { m_results.push_back(ranOut); });
    }

    boost::asio::io_context m_context;
    std::shared_ptr<Timer> m_timer = std::make_shared<Timer>(m_context);
    std::vector<bool> m_results;
};

TEST_F(TimedWaitTest, EvenTheLongestWaitLastsUntilTheNextOneReplacesIt)
{
    wait(std::chrono::milliseconds::max());
    m_context.poll();
    wait(0ms);
    m_context.run();
    EXPECT_THAT(m_results, ElementsAre(false, true));
}

TEST_F(TimedWaitTest, TheStopMarkEndsAWaitThatHasRunOutButIsNotYetReported)
{
    Timer earlier(m_context, Timer::clock_type::now() - 2s);
    earlier.async_wait([&](auto) { EXPECT_EQ(m_timer->expires_at(Timer::time_point::min()), 0U); });
    wait(-1s);
    m_context.run();
    EXPECT_THAT(m_results, ElementsAre(false));
}

TEST_F(TimedWaitTest, DoesNotKeepTheTimerAlive)
{
    EXPECT_THROW(Utils::asyncWaitAndCheckExpiration(m_timer, 0ms, {}), std::runtime_error);
    wait(1h);
    m_timer.reset();
    m_context.run();
    EXPECT_THAT(m_results, ElementsAre(false));
    EXPECT_THROW(wait(0ms), std::runtime_error);
}

} // namespace
} // namespace corvane::tiktokreceiver
