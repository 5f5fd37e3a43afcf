#include <Base/core/Action.h>
#include <Base/core/Dispatch.h>
#include <Base/core/SafeSingleton.h>
#include <Base/core/SafeSingletonWithArgs.h>
#include <support/Wait.h>

#include <QSignalSpy>
#include <QThread>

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

} // namespace
