#include "ViewsTest.h"

#include <support/Wait.h>

#include <QQuickItem>
#include <QTest>

namespace views {
namespace {

TEST_F(ViewsTest, AWindowDatabaseThatCannotBeOpenedIsToldByItsCauseWithItsPath)
{
    const struct
    {
        const char* failure;
        const char* text;
    } cases[] = {
        {"ForeignFile",
         "\u2068/home/user/Videos/Pelmora/..app.sqlite\u2069 is not a database of Pelmora, and is left as it is. "
         "Notifications and news will not be kept until it is moved away. You can choose another output folder or "
         "continue without them."},
        {"FileInUse",
         "\u2068/home/user/Videos/Pelmora/..app.sqlite\u2069 is in use by another program. Notifications and news "
         "will not be kept until it is free. You can choose another output folder or continue without them."},
        {"NotWritable",
         "Pelmora cannot write \u2068/home/user/Videos/Pelmora/..app.sqlite\u2069. Notifications and news will not "
         "be kept until it can. You can choose another output folder or continue without them."},
    };
    // The failure comes with the load that reaches the end.
    const QString failed = "appDbFailed = true; appDbFailure = Application.MainViewModel.%1; "
                           "state = Application.MainViewModel.LoadingState; "
                           "state = Application.MainViewModel.DoneState; appDbLoadingFailed()";
    show("state = Application.MainViewModel.LoadingState");
    for (const auto& [failure, text] : cases) {
        SCOPED_TRACE(failure);
        eval(failed.arg(failure));
        ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
        settle();
        EXPECT_EQ(item("messageBoxTitle")->property("text").toString(), "Database creation error");
        EXPECT_EQ(item("messageBoxText")->property("text").toString(), QString(text));
        shoot(QString("app-database-%1").arg(failure));
        click("messageBoxAccept");
        EXPECT_TRUE(support::waitUntil([&] { return !item("messageBoxTitle"); }));
    }

    // A damaged one is moved aside only when the user asks.
    eval(failed.arg("Damaged"));
    ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
    settle();
    EXPECT_EQ(item("messageBoxText")->property("text").toString(),
              "\u2068/home/user/Videos/Pelmora/..app.sqlite\u2069 is damaged. Notifications and news will not be kept "
              "until it is moved aside and a new one takes its place. Nothing is moved unless you choose Move Aside.");
    shoot("app-database-4");
    EXPECT_EQ(eval("appDbResets").toInt(), 0);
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
    EXPECT_EQ(eval("appDbResets").toInt(), 1);
}

/// The steps by which the window's database fails as the start ends, each on a turn of its own: the database opens
/// on a thread of its own, so that its failure may be known, and its signal come, before the end of the start or
/// after it, and even before the window's view is made, when nobody hears the signal.
struct FailureOrder
{
    const char* name;
    std::vector<const char*> steps;
    /// What happens before the view is made.
    const char* before = "";
};

class AWindowDatabaseFailure : public ViewsTest, public testing::WithParamInterface<FailureOrder>
{};

TEST_P(AWindowDatabaseFailure, isToldOnce)
{
    show(
        QString("state = Application.MainViewModel.LoadingState; appDbFailure = Application.MainViewModel.NotWritable; "
                "%1")
            .arg(GetParam().before));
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
    for (const char* step : GetParam().steps) {
        eval(step);
        answer();
    }
    EXPECT_EQ(told, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, AWindowDatabaseFailure,
    testing::Values(
        FailureOrder{"SignalBeforeTheEnd",
                     {"appDbFailed = true; appDbLoadingFailed()", "state = Application.MainViewModel.DoneState"}},
        FailureOrder{"KnownAtTheEndSignalAfter",
                     {"appDbFailed = true", "state = Application.MainViewModel.DoneState", "appDbLoadingFailed()"}},
        FailureOrder{"AfterTheEnd",
                     {"state = Application.MainViewModel.DoneState", "appDbFailed = true; appDbLoadingFailed()"}},
        FailureOrder{"SignalBeforeTheView",
                     {"state = Application.MainViewModel.DoneState"},
                     "appDbFailed = true; appDbLoadingFailed()"},
        FailureOrder{"SignalAndEndBeforeTheView",
                     {},
                     "appDbFailed = true; appDbLoadingFailed(); state = Application.MainViewModel.DoneState"}),
    [](const testing::TestParamInfo<FailureOrder>& info) { return info.param.name; });

// The end of the start may be handled twice, by the view's first turn and by the change of state: the second time
// closes only a failure state's message, not the one that tells the failure of the window's database.
TEST_F(ViewsTest, AWindowDatabaseFailureToldStaysWhenTheEndOfTheStartIsHandledAgain)
{
    show("state = Application.MainViewModel.LoadingState; appDbFailure = Application.MainViewModel.NotWritable");
    eval("appDbFailed = true; appDbLoadingFailed()");
    eval("state = Application.MainViewModel.DoneState");
    ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
    eval("stateChanged()");
    settle();
    EXPECT_TRUE(item("messageBoxTitle")) << "the message was closed before anybody read it";
}

} // namespace
} // namespace views
