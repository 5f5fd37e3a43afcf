#include <corvane/runtime/WorkWithin.h>

#include <support/Wait.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

namespace {

using corvane::runWithin;
using namespace std::chrono_literals;

/// Tells when it has gone, which takes a while: as a thread that a loaded machine leaves waiting just after its work.
class SlowToGo
{
public:
    explicit SlowToGo(std::shared_ptr<std::atomic<bool>> gone) : m_gone(std::move(gone)) {}
    ~SlowToGo()
    {
        std::this_thread::sleep_for(100ms);
        *m_gone = true;
    }
    SlowToGo(const SlowToGo&) = delete;
    SlowToGo& operator=(const SlowToGo&) = delete;

private:
    std::shared_ptr<std::atomic<bool>> m_gone;
};

TEST(WorkWithin, WorkThatEndsInTimeHasLetGoOfAllItHeldWhenTheWaitReturns)
{
    const auto gone = std::make_shared<std::atomic<bool>>(false);
    auto held = std::make_shared<SlowToGo>(gone);
    ASSERT_TRUE(runWithin([held = std::move(held)] {}, support::patience));
    // Left to its thread, the last count of an object could go during the caller's next step, the exit for one.
    EXPECT_TRUE(*gone) << "what the work held outlived the wait";
}

TEST(WorkWithin, WorkThatOutlastsTheWaitGoesOnAloneAndLetsGoOfWhatItHeldWhenItEnds)
{
    const auto gone = std::make_shared<std::atomic<bool>>(false);
    auto held = std::make_shared<SlowToGo>(gone);
    std::promise<void> release;
    EXPECT_FALSE(
        runWithin([held = std::move(held), released = release.get_future().share()] { released.wait(); }, 10ms));
    EXPECT_FALSE(*gone);

    release.set_value();
    EXPECT_TRUE(support::waitUntil([&] { return gone->load(); }));
}

} // namespace
