/*
 * Drives the stop handshake: a stop request runs the connected stop slots, and a wait succeeds
 * once the work counted by markers or by beginWork has ended. The shared state carries the slots,
 * the requests and the work count, so the tests watch it from other threads while a controller
 * built over it stops or waits.
 */
#include <corvane/runtime/EndWorkNotify.h>

#include <support/Wait.h>

using namespace corvane;
using namespace std::chrono_literals;
using support::waitUntil;

TEST(Controller, StopAndWaitReturnsAfterTheLastMarkerAndTheEndSlots)
{
    const auto state = Controller::createImpl();
    auto marker = std::make_shared<EndWorkNotify>(state);
    std::vector<std::string> events;
    state->connect([&] { events.emplace_back("stop"); });
    state->connectEndWork([&] { events.emplace_back("end"); });
    const std::jthread work([&, marker]() mutable {
        EXPECT_TRUE(waitUntil([&] { return state->isStopped(); }));
        events.emplace_back("result");
        marker.reset();
    });
    // Leaves the thread's copy as the last one; stopAndWait would otherwise wait for a marker that
    // its own caller holds.
    marker.reset();

    Controller::create(state)->stopAndWait();
    EXPECT_THAT(events, testing::ElementsAre("stop", "result", "end"));
}

TEST(Controller, ThrowingSlotsLoseNeitherTheStopNorTheEndOfWork)
{
    Controller controller;
    const auto fail = [] { throw std::runtime_error("slot"); };
    controller.impl()->connect(fail);
    controller.impl()->connectEndWork(fail);
    bool completed = false;
    auto marker = std::make_unique<EndWorkNotify>(controller.impl(), [&] {
        completed = true;
        fail();
    });
    // The longest possible timeout must not overflow into the past, which would make this wait
    // return false at once.
    auto waiter = std::async(std::launch::async, [&] { return controller.wait(std::chrono::microseconds::max()); });

    EXPECT_THROW(controller.stop(), std::runtime_error);
    EXPECT_TRUE(Controller::isStopped(controller.impl()));
    EXPECT_FALSE(controller.wait(20ms));

    marker.reset();
    EXPECT_TRUE(waiter.get());
    EXPECT_TRUE(completed);
}

TEST(Controller, StopAsyncCallsBackAfterTheWork)
{
    const auto state = Controller::createImpl();
    const auto ended = std::make_shared<std::promise<bool>>();
    auto endedFirst = ended->get_future();
    state->beginWork();
    // The controller is a temporary, so the pending callback has to outlive it.
    Controller(state).stopAsync([state, ended] { ended->set_value(state->isWorkEnded()); });

    ASSERT_TRUE(waitUntil([&] { return state->isStopped(); }));
    state->endWork();
    EXPECT_TRUE(endedFirst.get());
}

TEST(Controller, RequestsAreTakenOnceAndResetKeepsTheSlots)
{
    Controller controller;
    Controller::Impl& state = *controller.impl();
    int stops = 0;
    state.connect([&] { ++stops; });
    controller.pause();
    controller.resume();
    EXPECT_TRUE(state.isPauseRequested());
    EXPECT_FALSE(state.isPauseRequested());
    EXPECT_TRUE(state.isResumeRequested());

    controller.stop();
    controller.stop();
    controller.resume();
    state.beginWork();
    state.reset();
    EXPECT_FALSE(state.isStopped());
    EXPECT_FALSE(state.isResumeRequested());
    // The reset also dropped the work begun above, so a wait of zero succeeds.
    EXPECT_TRUE(controller.wait(0us));

    controller.stop();
    // Two stops before the reset and one after it: a repeated stop runs the slot again.
    EXPECT_EQ(stops, 3);
    EXPECT_FALSE(Controller::isStopped(nullptr));
}
