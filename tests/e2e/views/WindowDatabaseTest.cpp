#include "ViewsTest.h"

#include <support/Files.h>
#include <support/LibraryHolders.h>
#include <support/Process.h>
#include <support/Wait.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <QMetaEnum>
#include <QQuickItem>
#include <QTest>

namespace views {
namespace {

/// The window's database in the output folder.
std::filesystem::path windowDatabase()
{
    return outputFolder() / "..app.sqlite";
}

/// Makes the window's database a file that the program cannot open, before the start: the folder is there, and the
/// file is made as the case says, and held so while the hold lives.
support::Hold makeWindowDatabase(const std::function<support::Hold(const std::filesystem::path&)>& make)
{
    std::filesystem::create_directories(windowDatabase().parent_path());
    return make(windowDatabase());
}

/// The text of the message that tells the failure, with the file's path put in place of "%1".
QString toldOf(const char* text)
{
    return QString(text).arg(QString::fromStdString(windowDatabase().string()));
}

/// A window's database that cannot be opened, as the start finds it.
struct UnopenedDatabase
{
    const char* name;
    std::function<support::Hold(const std::filesystem::path&)> make;
    const char* text;
};

class AWindowDatabaseThatCannotBeOpened : public ViewsTest, public testing::WithParamInterface<UnopenedDatabase>
{};

TEST_P(AWindowDatabaseThatCannotBeOpened, isToldByItsCauseWithItsPath)
{
    showOverTheCore([&] { held = makeWindowDatabase(GetParam().make); });
    ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
    settle();
    EXPECT_EQ(main->appDatabaseFile().toStdString(), windowDatabase().string());
    EXPECT_EQ(item("messageBoxTitle")->property("text").toString(), "Database creation error");
    EXPECT_EQ(item("messageBoxText")->property("text").toString(), toldOf(GetParam().text));
    shoot(QString("app-database-%1").arg(GetParam().name));
    click("messageBoxAccept");
    EXPECT_TRUE(support::waitUntil([&] { return !item("messageBoxTitle"); }));
}

INSTANTIATE_TEST_SUITE_P(
    Causes, AWindowDatabaseThatCannotBeOpened,
    testing::Values(
        UnopenedDatabase{"ForeignFile",
                         [](const std::filesystem::path& file) {
                             support::run({"sqlite3", file.string(), "CREATE TABLE users(name);"});
                             return support::Hold();
                         },
                         "\u2068%1\u2069 is not a database of Pelmora, and is left as it is. Notifications and news "
                         "will not be kept until it is moved away. You can choose another output folder or continue "
                         "without them."},
        UnopenedDatabase{"FileInUse",
                         [](const std::filesystem::path& file) {
                             support::run({"sqlite3", file.string(), "CREATE TABLE kept(value);"});
                             return support::exclusiveLockOfAnotherProgram(file);
                         },
                         "\u2068%1\u2069 is in use by another program. Notifications and news will not be kept "
                         "until it is free. You can choose another output folder or continue without them."},
        UnopenedDatabase{"NotWritable",
                         [](const std::filesystem::path& file) {
                             std::ofstream{file};
                             return support::readOnlyMount(file);
                         },
                         "Pelmora cannot write \u2068%1\u2069. Notifications and news will not be kept until it "
                         "can. You can choose another output folder or continue without them."}),
    [](const testing::TestParamInfo<UnopenedDatabase>& info) { return info.param.name; });

// A damaged one is moved aside only when the user asks, and a new one takes its place.
TEST_F(ViewsTest, ADamagedWindowDatabaseIsMovedAsideOnlyWhenTheUserAsks)
{
    const std::string damage(4096, 'x');
    showOverTheCore([&] {
        makeWindowDatabase([&](const std::filesystem::path& file) {
            std::ofstream(file) << damage;
            return support::Hold();
        });
    });
    ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
    settle();
    EXPECT_EQ(item("messageBoxText")->property("text").toString(),
              toldOf("\u2068%1\u2069 is damaged. Notifications and news will not be kept until it is moved aside "
                     "and a new one takes its place. Nothing is moved unless you choose Move Aside."));
    shoot("app-database-Damaged");
    EXPECT_EQ(support::readFile(windowDatabase()), damage);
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
    EXPECT_TRUE(support::waitUntil([&] { return !main->appDatabaseOpening(); }));
    EXPECT_FALSE(main->appDatabaseFailed());
    EXPECT_NE(support::readFile(windowDatabase()), damage);
    std::vector<std::string> backups;
    for (const auto& entry : std::filesystem::directory_iterator(windowDatabase().parent_path()))
        if (entry.path().filename().string().starts_with("..app_"))
            backups.push_back(support::readFile(entry.path()));
    EXPECT_EQ(backups, std::vector{damage});
}

/// How the start goes for a window's database of another program: whether another copy of the program holds the
/// library until the window has shown it, so that the failure comes before the end of the start and again as Retry
/// opens the library, and whether the window is made only once the database has failed, when nobody heard its signal.
/// What only the threads' order decides, the stand-in's turns below make.
struct RealFailureOrder
{
    const char* name;
    bool libraryHeld;
    bool viewAfterFailure;
};

class AWindowDatabaseThatFails : public ViewsTest, public testing::WithParamInterface<RealFailureOrder>
{};

TEST_P(AWindowDatabaseThatFails, isToldOnce)
{
    startCore([&] {
        makeWindowDatabase([](const std::filesystem::path& file) {
            support::run({"sqlite3", file.string(), "CREATE TABLE users(name);"});
            return support::Hold();
        });
        if (GetParam().libraryHeld)
            held = support::folderLockOfAnotherProcess(outputFolder());
    });
    const Main::State start = GetParam().libraryHeld ? Main::LibraryInUse : Main::DoneState;
    if (GetParam().viewAfterFailure) {
        ASSERT_TRUE(support::waitUntil([&] { return main->appDatabaseFailed() && main->state() == start; }));
    }
    openWindow();
    if (GetParam().libraryHeld) {
        // Retry, once the copy has let go, opens the library, and the window's database again, which fails again.
        ASSERT_TRUE(support::waitUntil([&] { return main->state() == start && item("messageBoxTitle"); }));
        settle();
        held.reset();
        key(Qt::Key_Return);
    }
    ASSERT_TRUE(support::waitUntil([&] {
        return main->state() == Main::DoneState && !main->appDatabaseOpening() && item("messageBoxTitle");
    })) << QMetaEnum::fromType<Main::State>().valueToKey(main->state());
    int told = 0;
    // Each message is answered as soon as it shows; a second one would show once the first has been.
    for (int answered = 0; answered < 2; ++answered) {
        settle();
        if (!item("messageBoxTitle"))
            break;
        EXPECT_EQ(item("messageBoxTitle")->property("text").toString(), "Database creation error");
        ++told;
        click("messageBoxAccept");
        EXPECT_TRUE(support::waitUntil([&] { return !item("messageBoxTitle"); })) << "told again at once";
    }
    EXPECT_EQ(told, 1);
}

INSTANTIATE_TEST_SUITE_P(Orders, AWindowDatabaseThatFails,
                         testing::Values(RealFailureOrder{"WhileTheLibraryIsHeldAndOnRetry", true, false},
                                         RealFailureOrder{"BeforeTheViewAndOnRetry", true, true},
                                         RealFailureOrder{"SignalAndEndBeforeTheView", false, true}),
                         [](const testing::TestParamInfo<RealFailureOrder>& info) { return info.param.name; });

/// What happens to the window's database on a turn of its own: its failure becomes known, its signal comes, or the
/// start ends.
enum class Step
{
    Failed,
    Signal,
    End,
};
using Turn = std::vector<Step>;

/// The turns by which the window's database fails as the start ends, made on the main view model's stand-in: the
/// database opens on a thread of its own, so that its failure may be known, and its signal come, before the end of the
/// start or after it, and even before the window's view is made, when nobody hears the signal.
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
                    FailureOrder{"SignalBeforeTheView", {{Step::End}}, {Step::Failed, Step::Signal}}),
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
