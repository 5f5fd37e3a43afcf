/*
 * Tests the order in which the queue starts, pauses, resumes and drops its elements. The
 * description given to push creates an element that writes each call into a journal, and hands the
 * queue's notifier to the test. The queue works on a thread of its own, so expect takes the lines
 * one by one as they come, and their order is the order of events. An element ends when report
 * passes its final state to that notifier, which lets a test hold a place occupied for as long as
 * it needs.
 */
#include <corvane/runtime/queue/ExecutionQueue.h>

#include <support/Inbox.h>

#include <sstream>
#include <thread>

using namespace corvane;
using enum ExecutionState;

namespace {

using Journal = support::Inbox<std::string>;

/// Writes down what the queue does with it, and reports only when the test says so.
struct Element
{
    Element(std::string name, Journal journal) : name(std::move(name)), journal(std::move(journal)) {}
    // Shows in the journal exactly when the queue lets go of the element.
    ~Element() { journal(name + " destroyed"); }
    void pause() { journal(name + " pause"); }
    void resume() { journal(name + " resume"); }
    void cancel() { journal(name + " cancel"); }

    std::string name;
    Journal journal;
};

using Queue = ExecutionQueue<Element, std::unique_ptr>;

class ExecutionQueueTest : public testing::Test
{
protected:
    Queue::Description describe(const std::string& name)
    {
        // The closures run on the queue's thread, so they take copies of the inbox and journal,
        // which share their content with the originals. The map itself is touched here, on the
        // test's thread.
        const auto create = [name, journal = journal, inbox = notifiers[name]](ExecutionQueueNotifier notifier,
                                                                               const KeyValueMap& parameters) {
            inbox(std::move(notifier));
            // The queue passes this parameter as "1" when the start was forced, which tells the
            // two kinds of start apart.
            journal(name + (parameters.value("__force__") == "1" ? " forced" : " started"));
            return std::make_unique<Element>(name, journal);
        };
        const auto notifier = [name, journal = journal](const ExecutionOperationResult& result) {
            journal(name + " is " + executionStateName(result.state) + (result.failed ? ", failed" : ""));
        };
        return {create, notifier};
    }

    std::shared_ptr<ExecutionController> push(const std::string& name) { return queue->push(describe(name)); }

    void report(const std::string& name, ExecutionState state)
    {
        const ExecutionQueueNotifier notifier = notifiers[name].next();
        // Taking the notifier removes it from the inbox, so it is put back for a later report on
        // the same element.
        notifiers[name](notifier);
        notifier(ExecutionOperationResult(state));
    }

    void expect(const std::vector<std::string>& lines)
    {
        // Reads no more than the given lines; an unexpected extra line shows up as a mismatch in
        // the next call.
        for (const std::string& line : lines)
            EXPECT_EQ(journal.next(), line);
    }

    Journal journal;
    std::map<std::string, support::Inbox<ExecutionQueueNotifier>> notifiers;
    // Declared last and so destroyed first, while the rest of the fixture still exists.
    std::shared_ptr<Queue> queue = std::make_shared<Queue>("test", "Queue");
};

TEST_F(ExecutionQueueTest, StartsInOrderWithinTheLimitUnlessForced)
{
    std::vector<std::shared_ptr<ExecutionController>> controllers;
    for (const char* name : {"a", "b", "c", "d", "e"})
        controllers.push_back(push(name));
    // Starts at once although a already fills the limit, which is one by default.
    controllers[4]->force();
    EXPECT_EQ(controllers[4]->id(), 5u);
    expect({"a started", "e forced"});

    report("a", Finished);
    // No start follows, because the forced e still takes up the only place. The next element b has
    // to wait until e ends as well.
    expect({"a is Finished", "a destroyed"});
    report("e", Error);
    expect({"e is Error", "e destroyed", "b started"});
    queue->setMaxActiveCount(Queue::unlimited);
    expect({"c started", "d started"});
}

TEST_F(ExecutionQueueTest, AnElementThatCannotStartDoesNotBlockTheNext)
{
    // A failed result without a state of its own: the element is reported in the state it had,
    // Initial. An exception from a check is reported as Error instead.
    const auto rejected = [](auto&...) { return ExecutionOperationResult(true); };
    const auto throwing = [](auto&...) -> ExecutionOperationResult { throw std::runtime_error("check"); };
    const auto pushChanged = [&](const std::string& name, const std::function<void(Queue::Description&)>& change) {
        Queue::Description description = describe(name);
        change(description);
        queue->push(std::move(description));
    };

    // The empty check is skipped. The rejection comes before the creation, so there is no
    // "started" line.
    pushChanged("a", [&](auto& description) { description.preChecks = {nullptr, rejected}; });
    expect({"a is Initial, failed"});
    pushChanged("b", [&](auto& description) { description.preChecks = {throwing}; });
    expect({"b is Error, failed"});
    pushChanged("c", [&](auto& description) { description.postChecks = {rejected}; });
    // These checks see an element that already exists, so it is destroyed before the failure is
    // reported.
    expect({"c started", "c destroyed", "c is Initial, failed"});
    pushChanged("d", [&](auto& description) { description.create = [](auto, auto) { return nullptr; }; });
    expect({"d is Error, failed"});
    pushChanged("e", [&](auto& description) {
        description.create = [](auto, auto) -> std::unique_ptr<Element> { throw std::runtime_error("create"); };
        // Even the report of the failed creation throws. That f starts afterwards, under a limit
        // of one, shows that the queue's thread goes on and that no failed element kept its place.
        description.notifier = [](auto) { throw std::runtime_error("notifier"); };
    });
    push("f");
    expect({"f started"});
}

TEST_F(ExecutionQueueTest, AResumedElementWaitsBehindThoseThatNeverStarted)
{
    const auto a = push("a");
    push("b");
    push("c");
    a->pause();
    expect({"a started", "a pause"});
    // The place becomes free with this report and not with the call to pause, since the element
    // may still be working until then.
    report("a", Paused);
    expect({"a is Paused", "b started"});

    a->resume();
    // The place belongs to b now, so a has to wait, and c, which has never started, goes before
    // it.
    expect({"a is Pending"});
    report("b", Finished);
    expect({"b is Finished", "b destroyed", "c started"});
    report("c", Finished);
    expect({"c is Finished", "c destroyed", "a resume"});

    queue->setMaxActiveCount(Queue::unlimited);
    // The element has not reported a pause when the resume arrives, so both calls go straight to
    // it and no state is announced.
    a->pause();
    a->resume();
    push("d");
    expect({"a pause", "a resume", "d started"});
}

TEST_F(ExecutionQueueTest, PausedBeforeItsStartAnElementWaitsForItsOwnResumeOrForce)
{
    // With no places at all, both elements are certain to be paused before they start.
    queue->setMaxActiveCount(0);
    const auto a = push("a");
    const auto b = push("b");
    a->pause();
    b->pause();
    expect({"a is InitialPaused", "b is InitialPaused"});

    // Five places are free, yet neither a nor b moves by itself, and c starts past them.
    queue->setMaxActiveCount(5);
    b->force();
    push("c");
    expect({"b forced", "c started"});
    a->resume();
    expect({"a is Initial", "a started"});
}

TEST_F(ExecutionQueueTest, AStartedElementLeavesOnlyWhenItReports)
{
    queue->setMaxActiveCount(2);
    const auto a = push("a");
    const auto b = push("b");
    push("c")->cancel();
    push("d")->remove();
    // Elements that are still waiting are settled by the queue itself, without ever being created.
    expect({"a started", "b started", "c is Canceled", "d is Removed"});

    a->cancel();
    // The repeated cancel is not passed on: the journal shows a single "a cancel".
    a->cancel();
    b->remove();
    // No element has this id, and the request is ignored.
    queue->postCancel(99);
    push("e");
    // Room for e appears within the limit of two although neither a nor b has reported. The
    // removed b is told nothing and stays alive until the executor stops.
    expect({"a cancel", "e started"});
    report("a", Canceled);
    expect({"a is Canceled", "a destroyed"});

    queue->stopExecutor(StopMode::DiscardPending);
    const auto held = std::make_shared<int>();
    Queue::Description late = describe("f");
    late.notifier = [held](auto) {};
    queue->push(std::move(late));
    // The elements that had not ended are destroyed by the time the stop returns, so the lines are
    // read without waiting.
    EXPECT_THAT(journal.takeAll(), testing::ElementsAre("b destroyed", "e destroyed"));
    EXPECT_EQ(held.use_count(), 1) << "a stopped queue holds on to what it is given";
}

TEST_F(ExecutionQueueTest, ElementsPushedFromSeveralThreadsArriveOnceEachInItsThreadsOrder)
{
    constexpr int threads = 4;
    constexpr int perThread = 400;
    queue->setMaxActiveCount(0);
    // Prepared here because describe changes the map of notifiers, which the pushing threads must
    // not do at the same time.
    std::vector<std::vector<Queue::Description>> descriptions(threads);
    for (int thread = 0; thread < threads; ++thread)
        for (int number = 0; number < perThread; ++number)
            descriptions[thread].push_back(describe(std::to_string(thread) + " " + std::to_string(number)));
    {
        std::vector<std::jthread> pushers;
        for (int thread = 0; thread < threads; ++thread) {
            pushers.emplace_back([&, thread] {
                for (int number = 0; number < perThread; ++number) {
                    const auto controller = queue->push(std::move(descriptions[thread][number]));
                    // What a caller asks straight after the push finds the element.
                    if (number % 2 == 1)
                        controller->cancel();
                }
            });
        }
    }

    // Each thread's elements, by the journal's lines with `event`, in the order of the lines.
    const auto numbersBy = [&](const std::string& event) {
        std::vector<std::vector<int>> numbers(threads);
        // Half of the 4 * 400 elements, so 800 lines, belong to each event. A line such as "2 17
        // is Canceled" splits into thread 2, number 17 and the event.
        for (int line = 0; line < threads * perThread / 2; ++line) {
            std::istringstream words(journal.next());
            int thread = 0, number = 0;
            std::string rest;
            std::getline(words >> thread >> number >> std::ws, rest);
            EXPECT_EQ(rest, event);
            numbers.at(static_cast<std::size_t>(thread)).push_back(number);
        }
        return numbers;
    };
    const auto everyOther = [](int first) {
        std::vector<int> numbers;
        for (int number = first; number < perThread; number += 2)
            numbers.push_back(number);
        return numbers;
    };
    // The odd numbers were cancelled while the limit of 0 kept everything waiting. Order is
    // promised within one thread and not between threads, hence a list for each.
    for (const std::vector<int>& canceled : numbersBy("is Canceled"))
        EXPECT_EQ(canceled, everyOther(1));
    queue->setMaxActiveCount(Queue::unlimited);
    for (const std::vector<int>& started : numbersBy("started"))
        EXPECT_EQ(started, everyOther(0));
    // A leftover line would mean that an element was started or cancelled twice.
    EXPECT_THAT(journal.takeAll(), testing::IsEmpty());
}

TEST_F(ExecutionQueueTest, TheOwnerMayReleaseTheQueueOnItsThread)
{
    Queue::Description description = describe("a");
    // Drops the owner's reference from inside a callback of the queue, so the queue may be
    // destroyed on its own thread, where it cannot wait for that thread to end.
    description.notifier = [this](auto) { queue.reset(); };
    const auto a = queue->push(std::move(description));
    expect({"a started"});
    report("a", Active);
    expect({"a destroyed"});
    // The controller outlives the queue, and its request then goes nowhere.
    a->cancel();
}

TEST(DispatchThreadExecutorTest, TheStopModeDecidesOnTheWaitingTasks)
{
    for (const StopMode mode : {StopMode::RunPending, StopMode::DiscardPending}) {
        const Journal journal;
        DispatchThreadExecutor executor("test", "Executor", nullptr);
        // The outer task occupies the executor's thread while it posts, so the next two tasks are
        // certain to be waiting when stop is called.
        executor.post([&] {
            // The exception must not keep the task behind it from running.
            executor.post([] { throw 1; });
            executor.post([=] { journal("waiting"); });
            executor.stop(mode, [=] { journal("final"); });
            executor.post([=] { journal("too late"); });
        });
        if (mode == StopMode::RunPending) {
            EXPECT_EQ(journal.next(), "waiting");
        }
        // The final task runs in both modes. With DiscardPending it has to be the first line, so a
        // waiting task that ran after all would fail here.
        EXPECT_EQ(journal.next(), "final");
    }
}

} // namespace
