#include <Base/core/Action.h>
#include <Base/core/BlockingWork.h>
#include <Base/core/Dispatch.h>
#include <Base/core/ReleaseInParts.h>
#include <Base/core/SafeSingleton.h>
#include <Base/core/SafeSingletonWithArgs.h>
#include <support/Wait.h>

#include <QSignalSpy>
#include <QThread>

#include <numeric>
#include <unordered_map>

using namespace testing;
using Base::Dispatch;

namespace {

class Plain : public Base::SafeSingleton<Plain>
{
protected:
    Plain() = default;
};

class Named : public Base::SafeSingletonWithArgs<Named>
{
protected:
    explicit Named(const QString& name) { setObjectName(name); }
};

TEST(SafeSingleton, IsNeverMadeAgain)
{
    ASSERT_NE(Plain::instance(), nullptr);
    Plain::release();
    EXPECT_EQ(Plain::instance(), nullptr);
}

TEST(SafeSingleton, WithArgumentsIsMadeOnlyWhileAbsent)
{
    EXPECT_FALSE(Named::isCreated());
    Named::create("first");
    Named::create("ignored");
    EXPECT_TRUE(Named::instance()->objectName() == "first");

    delete Named::instance();
    EXPECT_EQ(Named::instance(), nullptr);
    Named::create("second");
    EXPECT_TRUE(Named::instance()->objectName() == "second");
}

TEST(Dispatch, QueuesCopiesInOrderIntoTheContextsThread)
{
    QObject context;
    std::vector<std::string> received;
    const std::function<void(const std::string&)> call =
        Dispatch::executableInContextThread(&context, [&](const std::string& text) {
            EXPECT_EQ(QThread::currentThread(), context.thread());
            received.push_back(text);
        });

    call("own thread");
    std::thread([call] {
        for (std::string text = "a"; text != "d"; ++text[0])
            call(text);
    }).join();
    EXPECT_THAT(received, IsEmpty());

    QCoreApplication::processEvents();
    EXPECT_THAT(received, ElementsAre("own thread", "a", "b", "c"));
}

TEST(Dispatch, DropsCallsAndTheirArgumentsWhenTheContextGoes)
{
    const auto argument = std::make_shared<int>();
    for (int round = 0; round < 200; ++round) {
        auto context = std::make_unique<QObject>();
        const auto call = Dispatch::executableInContextThread(context.get(), [](std::shared_ptr<int>) { FAIL(); });
        std::atomic_flag calling;
        std::jthread worker([&](std::stop_token stop) {
            while (!stop.stop_requested()) {
                call(argument);
                calling.test_and_set();
                calling.notify_one();
            }
        });
        calling.wait(false);
        context.reset();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(argument.use_count(), 1);
}

// A thousand calls of 50 microseconds each, queued before an event of the thread's own: the event comes between two
// of them, and they all come in their order, those after it on later turns.
TEST(Dispatch, ABurstOfCallsLetsTheThreadsOwnEventsInBeforeItsEnd)
{
    QObject context;
    constexpr int calls = 1000;
    std::vector<int> received;
    int receivedBeforeTheEvent = -1;
    const auto call = Dispatch::executableInContextThread(&context, [&](int index) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(50);
        while (std::chrono::steady_clock::now() < end) {
        }
        received.push_back(index);
    });
    std::thread([&] {
        for (int index = 0; index < calls; ++index)
            call(index);
    }).join();
    QMetaObject::invokeMethod(
        &context, [&] { receivedBeforeTheEvent = int(received.size()); }, Qt::QueuedConnection);

    ASSERT_TRUE(support::waitUntil([&] { return received.size() == calls; }));
    EXPECT_GT(receivedBeforeTheEvent, 0);
    EXPECT_LT(receivedBeforeTheEvent, calls);
    std::vector<int> order(calls);
    std::iota(order.begin(), order.end(), 0);
    EXPECT_EQ(received, order);
}

TEST(Action, RunsItsHandlerOnlyWhileEnabledAndSurvivesBeingDeletedByIt)
{
    std::unique_ptr<Base::Action> action;
    int runs = 0;
    action = std::make_unique<Base::Action>([&] {
        if (++runs == 2)
            action.reset();
    });
    const QSignalSpy triggered(action.get(), &Base::Action::triggered);

    action->setEnabled(false);
    action->trigger();
    EXPECT_EQ(runs + triggered.size(), 0);

    action->setEnabled(true);
    action->trigger();
    action->trigger();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(triggered.size(), 1);
}

/// Tells its end, with what its releaser still held then.
class Counted : public QObject
{
public:
    explicit Counted(std::function<void()> ended) : m_ended(std::move(ended)) {}
    ~Counted() override { m_ended(); }

private:
    std::function<void()> m_ended;
};

TEST(ReleaseInParts, FreesAPartOfItsContainersEachTurnAndTakesWhatTheirDestructorsHandOver)
{
    constexpr qsizetype perTurn = 3;
    Base::ReleaseInParts releaser(perTurn);
    const QSignalSpy released(&releaser, &Base::ReleaseInParts::released);
    // Each end as "name:held": the objects of one part see the same count, which the part takes off first.
    QStringList ends;
    const auto counted = [&](const QString& name) {
        return [&ends, &releaser, name] { ends.append(name + ':' + QString::number(releaser.held())); };
    };
    QList<QSharedPointer<QObject>> list;
    for (const char* name : {"l0", "l1", "l2", "l3"})
        list.append(QSharedPointer<Counted>::create(counted(name)));
    // The last of the list hands over two more as it goes.
    list.append(QSharedPointer<Counted>::create([&, first = counted("l4")] {
        first();
        releaser.release(QList<QSharedPointer<QObject>>{QSharedPointer<Counted>::create(counted("h0")),
                                                        QSharedPointer<Counted>::create(counted("h1"))});
    }));
    std::unordered_map<int, std::unique_ptr<Counted>> hash;
    for (int key = 0; key < 2; ++key)
        hash.emplace(key, std::make_unique<Counted>(counted("m")));

    releaser.release(std::move(list));
    releaser.release(std::move(hash));
    releaser.release(QList<QSharedPointer<QObject>>());
    EXPECT_EQ(releaser.held(), 7);
    EXPECT_TRUE(ends.isEmpty()) << "Nothing goes before the next turn";

    ASSERT_TRUE(support::waitUntil([&] { return !released.isEmpty(); })) << ends.join(' ').toStdString();
    // A list from its end; a part goes on into the next container; what was handed over comes last.
    EXPECT_EQ(ends.join(' '), "l2:4 l3:4 l4:4 l0:4 l1:4 m:3 m:2 h0:0 h1:0");
    EXPECT_EQ(released.size(), 1);
    EXPECT_EQ(releaser.held(), 0);
}

TEST(ReleaseInParts, FreesWhatItStillHoldsAtItsOwnEndWithWhatThatHandsOver)
{
    int ended = 0;
    {
        Base::ReleaseInParts releaser(1);
        QList<QSharedPointer<QObject>> list{QSharedPointer<Counted>::create([&] { ++ended; })};
        list.append(QSharedPointer<Counted>::create([&] {
            ++ended;
            releaser.release(QList<QSharedPointer<QObject>>{QSharedPointer<Counted>::create([&] { ++ended; })});
        }));
        releaser.release(std::move(list));
    }
    EXPECT_EQ(ended, 3);
}

/// A continuation that the window's thread attaches just as the work ends, when another thread would be finishing the
/// future: Qt runs one twice that comes between the two steps of a finish, and the second run crashes. Where the work's
/// thread finishes the future, this crashes within some tens of thousands of rounds. A loaded machine gets through
/// fewer rounds in the time, each of which is likelier to meet the race.
TEST(BlockingWork, RunsAContinuationAttachedAsTheWorkEndsOnce)
{
    constexpr int mostRounds = 100'000;
    constexpr auto longest = std::chrono::seconds(30);
    QObject context;
    int continued = 0;
    int rounds = 0;
    for (const auto until = std::chrono::steady_clock::now() + longest;
         rounds < mostRounds && std::chrono::steady_clock::now() < until; ++rounds) {
        std::atomic<bool> ending = false;
        QFuture<int> result = Base::BlockingWork::run([&ending, round = rounds] {
            ending = true;
            return round;
        });
        while (!ending) {
        }
        result.then(&context, [&continued, round = rounds](int given) { continued += given == round; });
    }
    ASSERT_TRUE(support::waitUntil([&] { return continued == rounds; })) << continued << " of " << rounds;
    QCoreApplication::processEvents();
    EXPECT_EQ(continued, rounds) << "a continuation ran twice";
}

} // namespace
