#include "ViewsTest.h"

#include <support/Wait.h>

#include <QMetaEnum>
#include <QQuickItem>
#include <QTest>

namespace views {
namespace {

TEST_F(ViewsTest, AWindowDatabaseThatCannotBeOpenedIsToldByItsCauseWithItsPath)
{
    const struct
    {
        Main::AppDatabaseFailure failure;
        const char* text;
    } cases[] = {
        {Main::ForeignFile,
         "\u2068/home/user/Videos/Pelmora/..app.sqlite\u2069 is not a database of Pelmora, and is left as it is. "
         "Notifications and news will not be kept until it is moved away. You can choose another output folder or "
         "continue without them."},
        {Main::FileInUse,
         "\u2068/home/user/Videos/Pelmora/..app.sqlite\u2069 is in use by another program. Notifications and news "
         "will not be kept until it is free. You can choose another output folder or continue without them."},
        {Main::NotWritable,
         "Pelmora cannot write \u2068/home/user/Videos/Pelmora/..app.sqlite\u2069. Notifications and news will not "
         "be kept until it can. You can choose another output folder or continue without them."},
    };
    show([&] { set("state", Main::LoadingState); });
    for (const auto& [failure, text] : cases) {
        const char* const name = QMetaEnum::fromType<Main::AppDatabaseFailure>().valueToKey(failure);
        SCOPED_TRACE(name);
        failWindowDatabase(failure);
        ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
        settle();
        EXPECT_EQ(item("messageBoxTitle")->property("text").toString(), "Database creation error");
        EXPECT_EQ(item("messageBoxText")->property("text").toString(), QString(text));
        shoot(QString("app-database-%1").arg(name));
        click("messageBoxAccept");
        EXPECT_TRUE(support::waitUntil([&] { return !item("messageBoxTitle"); }));
    }

    // A damaged one is moved aside only when the user asks.
    failWindowDatabase(Main::Damaged);
    ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
    settle();
    EXPECT_EQ(item("messageBoxText")->property("text").toString(),
              "\u2068/home/user/Videos/Pelmora/..app.sqlite\u2069 is damaged. Notifications and news will not be kept "
              "until it is moved aside and a new one takes its place. Nothing is moved unless you choose Move Aside.");
    shoot("app-database-4");
    EXPECT_EQ(get("appDbResets").toInt(), 0);
    QStringList buttons;
    QQuickItem* moveAside = nullptr;
    for (QQuickItem* button : visibleItems("messageBoxButton")) {
        buttons << button->property("text").toString();
        if (buttons.back() == "Move Aside")
            moveAside = button;
    }
    EXPECT_EQ(buttons, (QStringList{"Choose New Folder", "Move Aside"}));
    ASSERT_TRUE(moveAside);
    QTest::mouseClick(&view, Qt::LeftButton, {}, moveAside->mapToScene(moveAside->boundingRect().center()).toPoint());
    settle();
    EXPECT_EQ(get("appDbResets").toInt(), 1);
}

/// What happens to the window's database on a turn of its own: its failure becomes known, its signal comes, or the
/// start ends.
enum class Step
{
    Failed,
    Signal,
    End,
};
using Turn = std::vector<Step>;

/// The turns by which the window's database fails as the start ends: the database opens on a thread of its own, so
/// that its failure may be known, and its signal come, before the end of the start or after it, and even before the
/// window's view is made, when nobody hears the signal.
struct FailureOrder
{
    const char* name;
    std::vector<Turn> turns;
    /// What happens before the view is made.
    Turn before = {};
};

class AWindowDatabaseFailure : public ViewsTest, public testing::WithParamInterface<FailureOrder>
{
protected:
    void take(const Turn& turn)
    {
        for (const Step step : turn) {
            if (step == Step::Failed)
                set("appDbFailed", true);
            else if (step == Step::Signal)
                support::call(*viewModel, "appDbLoadingFailed");
            else
                set("state", Main::DoneState);
        }
    }
};

TEST_P(AWindowDatabaseFailure, isToldOnce)
{
    show([&] {
        set("state", Main::LoadingState);
        set("appDbFailure", Main::NotWritable);
        take(GetParam().before);
    });
    int told = 0;
    // Each message is answered as soon as it shows.
    const auto answer = [&] {
        settle();
        if (!item("messageBoxTitle"))
            return;
        ++told;
        click("messageBoxAccept");
        EXPECT_TRUE(support::waitUntil([&] { return !item("messageBoxTitle"); }));
    };
    answer();
    for (const Turn& turn : GetParam().turns) {
        take(turn);
        answer();
    }
    EXPECT_EQ(told, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, AWindowDatabaseFailure,
    testing::Values(FailureOrder{"SignalBeforeTheEnd", {{Step::Failed, Step::Signal}, {Step::End}}},
                    FailureOrder{"KnownAtTheEndSignalAfter", {{Step::Failed}, {Step::End}, {Step::Signal}}},
                    FailureOrder{"AfterTheEnd", {{Step::End}, {Step::Failed, Step::Signal}}},
                    FailureOrder{"SignalBeforeTheView", {{Step::End}}, {Step::Failed, Step::Signal}},
                    FailureOrder{"SignalAndEndBeforeTheView", {}, {Step::Failed, Step::Signal, Step::End}}),
    [](const testing::TestParamInfo<FailureOrder>& info) { return info.param.name; });

// The end of the start may be handled twice, by the view's first turn and by the change of state: the second time
// closes only a failure state's message, not the one that tells the failure of the window's database.
TEST_F(ViewsTest, AWindowDatabaseFailureToldStaysWhenTheEndOfTheStartIsHandledAgain)
{
    show([&] {
        set("state", Main::LoadingState);
        set("appDbFailure", Main::NotWritable);
    });
    set("appDbFailed", true);
    support::call(*viewModel, "appDbLoadingFailed");
    set("state", Main::DoneState);
    ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
    support::call(*viewModel, "stateChanged");
    settle();
    EXPECT_TRUE(item("messageBoxTitle")) << "the message was closed before anybody read it";
}

} // namespace
} // namespace views
