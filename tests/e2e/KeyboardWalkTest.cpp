#include "ProgramTest.h"
#include "WindowText.h"

#include <support/Wait.h>
#include <support/site/StandInSite.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {
namespace {

namespace fs = std::filesystem;
namespace site = support::site;

/// The window driven by keys alone, as a user who does not reach for the mouse drives it.
class KeyboardWalk : public ProgramTest
{
protected:
    static site::World worldOfOne(const site::Post& post)
    {
        site::World world;
        world.accounts.push_back({.name = post.author, .posts = {post}});
        return world;
    }

    /// With `settings`, lines of the settings' main group.
    void startReady(const std::string& settings = {})
    {
        skipOnboarding(settings);
        start();
        ASSERT_TRUE(coreLoaded());
    }

    /// The service's search does not know every account, a new one for instance.
    void searchFindsNothing()
    {
        m_site.tamper([](const site::Request& request, site::Response& response) {
            if (request.path().starts_with("/api/discover/"))
                response.body = R"({"userInfoList": [], "challengeInfoList": [], "musicInfoList": []})";
        });
    }

    /// The usage event of a search that has come back, after which its suggestions are shown.
    [[nodiscard]] bool searchFinished()
    {
        return support::waitUntil(
            [&] { return m_program->output().find("ec=Search&ea=Finish&el=succeeded") != std::string::npos; });
    }

    /// The usage event of a run of the subscription that has ended, after which the program closes without asking.
    [[nodiscard]] bool fetchFinished()
    {
        return support::waitUntil([&] { return occurrences(fetchEnded) > 0; });
    }

    std::size_t occurrences(std::string_view text) const
    {
        const std::string output = m_program->output();
        std::size_t count = 0;
        for (std::size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + text.size()))
            ++count;
        return count;
    }

    /// From the main field: the control-panel button, the four tabs, the two fixed stacks and then the stack. Only
    /// once the window shows the list of stacks: until then, just after a start, it shows the empty screen, whose
    /// field and bell are all that Tab reaches.
    void tabToTheStack()
    {
        ASSERT_TRUE(waitForWord(m_window, "Watermark")) << "the window shows no list of stacks";
        constexpr int stopsBeforeTheStack = 7;
        for (int stop = 0; stop <= stopsBeforeTheStack; ++stop)
            key("Tab");
    }

    /// The row of tiles is a stop of its own, and it may come into the view a little after the files are saved and
    /// the run has ended. Until it has a tile, the row says that it is looking for media or has none.
    [[nodiscard]] bool tilesShown() const
    {
        return e2e::waitForWordsGone(m_window, {"Looking", "media", "Nothing", "downloaded"});
    }

    [[nodiscard]] bool videoSaved() const
    {
        return support::waitUntil([&] { return hasFile(outputFolder(), ".mp4", m_post.videoSize); });
    }

    static std::string text(const fs::path& file)
    {
        std::ifstream stream(file);
        return {std::istreambuf_iterator<char>(stream), {}};
    }

    static constexpr char stackRemoved[] = "ec=MediaStack&ea=Remove";
    static constexpr char fetchEnded[] = "ec=Subscription&ea=ReceivingFinish";
    static constexpr char fetchSucceeded[] = "ec=Subscription&ea=ReceivingFinish&el=succeeded";

    const site::Post m_post{.id = "7001", .author = "ana", .createTime = 1700000000, .description = "a clip"};
    site::StandInSite m_site{worldOfOne(m_post)};
};

TEST_F(KeyboardWalk, aNameThatTheSearchDoesNotFindIsSubscribedByKeyboardAlone)
{
    searchFindsNothing();
    startReady();

    type(m_post.author);
    ASSERT_TRUE(searchFinished());
    shoot("keyboard-walk-nothing-found");
    key("Return"); // "Continue with", the only entry of the list.
    key("Return"); // Download.

    EXPECT_TRUE(videoSaved()) << "the video is not on disk";
    // Closing while the run goes on would ask first whether to quit.
    EXPECT_TRUE(fetchFinished());
    EXPECT_THAT(m_program->output(), testing::HasSubstr("source%20search-query-name"));
    for (const site::Request& request : m_site.requests("/api/discover/"))
        EXPECT_EQ(request.parameter("keyWord"), m_post.author) << request.target;
}

TEST_F(KeyboardWalk, theLinkThatIsAllTheSearchFoundIsThereAgainWhenTheKeyboardComesBackToTheField)
{
    searchFindsNothing();
    startReady();

    type(m_post.author);
    ASSERT_TRUE(searchFinished());
    // On to the next control, and back: the list comes back with "Continue with" current.
    key("Tab");
    key("shift+Tab");
    shoot("keyboard-walk-link-after-tab");
    key("Return"); // "Continue with".
    key("Return"); // Download.
    EXPECT_TRUE(videoSaved()) << "the video is not on disk";
    // Closing while the run goes on would ask first whether to quit.
    EXPECT_TRUE(fetchFinished());
}

TEST_F(KeyboardWalk, aNameThatTheServiceDoesNotHaveSaysSoOnItsStack)
{
    startReady();

    type("nobodyhere");
    ASSERT_TRUE(searchFinished());
    key("Return"); // "Continue with".
    key("Return"); // Download.
    ASSERT_TRUE(fetchFinished());

    EXPECT_TRUE(e2e::waitForWord(m_window, "exist")) << "nothing says that the account does not exist";
    shoot("keyboard-walk-no-such-account");
    EXPECT_THAT(m_program->output(), testing::HasSubstr("invalid%20name"));
}

TEST_F(KeyboardWalk, theFileMenuOpensByF10AndByAltF)
{
    startReady();

    // While Alt is held, the titles underline their letters.
    support::Command alt = keyboard("keydown");
    alt.push_back("alt");
    support::run(alt);
    shoot("keyboard-walk-access-keys");
    // Released the way it was pressed: a press through the X server that the server never saw released stays held.
    alt[1] = "keyup";
    support::run(alt);

    // F10 opens File at its first entry, "Open Directory...", which asks for a folder.
    key("F10");
    shoot("keyboard-walk-file-menu");
    key("Return");
    ASSERT_TRUE(dialogShown("^Save To$"));
    support::run({"xdotool", "key", "--clearmodifiers", "Escape"});
    ASSERT_TRUE(dialogGone("^Save To$"));
    ASSERT_TRUE(support::waitUntil([&] { return mainWindowActive(); }));

    // Alt+F opens it too, and Up goes round to its last entry, "Close", which ends the program: the fixture sees it
    // end with 0.
    key("alt+f");
    key("Up");
    key("Return");
    EXPECT_TRUE(support::waitUntil([&] { return !m_program->isRunning(); }));
}

TEST_F(KeyboardWalk, aTileIsReachedByTabOpensByReturnAndItsMenuOpensByShiftF10)
{
    // The desktop opens a file through xdg-open.
    const fs::path opened = recordCalls("xdg-open");
    startReady();
    type("https://www.tiktok.com/@" + m_post.author);
    key("Return");
    ASSERT_TRUE(videoSaved());
    ASSERT_TRUE(tilesShown());

    // From the search field: the control-panel button, the four tabs, the two fixed stacks, the stack itself and
    // its four buttons, and then its row of tiles, the video's and the avatar's.
    constexpr int stopsBeforeTheTiles = 12;
    for (int stop = 0; stop <= stopsBeforeTheTiles; ++stop)
        key("Tab");
    shoot("keyboard-walk-tile");
    // Right goes to the other tile, whichever of the two came first, and Return opens it.
    key("Right");
    key("Return");
    EXPECT_TRUE(support::waitUntil([&] { return recordedCalls(opened).size() == 1; })) << "opened: " << text(opened);

    // Left goes back to the first, whose menu's first entry, "View Video" or "View Photo", opens it.
    key("Left");
    key("shift+F10");
    shoot("keyboard-walk-tile-menu");
    key("Down");
    key("Return");
    ASSERT_TRUE(support::waitUntil([&] { return recordedCalls(opened).size() == 2; })) << "opened: " << text(opened);
    const std::vector<std::string> files = recordedCalls(opened);
    EXPECT_NE(files[0], files[1]);
    for (const std::string& file : files)
        EXPECT_THAT(file, testing::HasSubstr("/Pelmora/" + m_post.author + "/"));
}

TEST_F(KeyboardWalk, deleteOnAStackAsksFirstCancelKeepsTheSubscriptionAndRemoveTakesItFromTheLibrary)
{
    startReady();
    type("https://www.tiktok.com/@" + m_post.author);
    key("Return");
    ASSERT_TRUE(videoSaved());
    ASSERT_TRUE(fetchFinished());

    // The question's default button is Cancel: Return keeps the subscription.
    ASSERT_NO_FATAL_FAILURE(tabToTheStack());
    key("Delete");
    shoot("keyboard-walk-remove-question");
    key("Return");
    close();
    EXPECT_EQ(sql("SELECT name FROM Subscriptions"), m_post.author + "\n");
    EXPECT_EQ(m_program->output().find(stackRemoved), std::string::npos) << "removed on Cancel";

    // Tab goes on to Remove.
    start();
    ASSERT_TRUE(coreLoaded());
    ASSERT_NO_FATAL_FAILURE(tabToTheStack());
    key("Delete");
    key("Tab");
    key("Return");
    const bool removed =
        support::waitUntil([&] { return m_program->output().find(stackRemoved) != std::string::npos; });
    if (!removed)
        shoot("keyboard-walk-not-removed");
    ASSERT_TRUE(removed);
    close();
    EXPECT_EQ(sql("SELECT name FROM Subscriptions"), "");
    EXPECT_TRUE(videoSaved()) << "the saved files have gone with the subscription";
}

TEST_F(KeyboardWalk, theStacksButtonsAreReachedByTabAgainAfterARoundThroughItsTiles)
{
    // No notice of the finished download, whose close button would be a stop of its own for as long as it shows.
    startReady(std::string(withoutPauses) + "downloadCompletedNotificationsEnabled=false\n");
    type("https://www.tiktok.com/@" + m_post.author);
    key("Return");
    ASSERT_TRUE(videoSaved());
    ASSERT_TRUE(fetchFinished());
    ASSERT_TRUE(tilesShown());

    // To the tiles, just past the stack's buttons, and on round to the main field: the notifications button, the
    // field.
    constexpr int stopsBeforeTheTiles = 12;
    for (int stop = 0; stop <= stopsBeforeTheTiles + 2; ++stop)
        key("Tab");

    // The stack again, and then its first button, Update, rather than the tile that had the keyboard last.
    ASSERT_NO_FATAL_FAILURE(tabToTheStack());
    key("Tab");
    shoot("keyboard-walk-update-after-a-round");
    key("Return");
    // A run that one Return started and stopped at once would end too, but not as a success.
    EXPECT_TRUE(support::waitUntil([&] { return occurrences(fetchSucceeded) == 2; })) << "the stack was not updated";
}

TEST_F(KeyboardWalk, tabEntersTheRowsOfStacksFetchedNowAtTheirFirstTileAndShiftTabFromTheBellComesBackToTheLast)
{
    // Two subscriptions of this start, each run putting its newest post before the tiles already shown, and the
    // second stack made after the first, wherever the list puts it.
    m_site.change([&](site::World& world) {
        world.accounts.front().posts = {m_post,
                                        {.id = "7002", .author = m_post.author, .createTime = 1700000100},
                                        {.id = "7003", .author = m_post.author, .createTime = 1700000200}};
        world.accounts.push_back({.name = "bo", .posts = {{.id = "8001", .author = "bo", .createTime = 1700000300}}});
    });
    const fs::path opened = recordCalls("xdg-open");
    startReady(std::string(withoutPauses) + "downloadCompletedNotificationsEnabled=false\n");
    for (const std::string& account : {m_post.author, std::string("bo")}) {
        const std::size_t ended = occurrences(fetchEnded);
        type("https://www.tiktok.com/@" + account);
        key("Return");
        ASSERT_TRUE(support::waitUntil([&] { return occurrences(fetchEnded) > ended; })) << account;
    }
    ASSERT_TRUE(tilesShown());
    const auto openedNow = [&](std::size_t count) {
        const bool done = support::waitUntil([&] { return recordedCalls(opened).size() == count; });
        return done ? recordedCalls(opened).back() : "nothing opened: " + text(opened);
    };

    // Past both stacks, each with its four buttons and its row, to the last stack's row, whose tile with the keyboard
    // opens by Return; Home takes it to the first tile and End to the last.
    constexpr int stopsBeforeTheLastRow = 18;
    for (int stop = 0; stop <= stopsBeforeTheLastRow; ++stop)
        key("Tab");
    shoot("keyboard-walk-first-tile-of-a-new-row");
    key("Return");
    const std::string enteredAt = openedNow(1);
    key("End");
    key("Return");
    EXPECT_NE(openedNow(2), enteredAt) << "the row has one tile";
    key("Home");
    key("Return");
    EXPECT_EQ(openedNow(3), enteredAt) << "Tab entered the row elsewhere than at its first tile";

    // On to the bell, and back to the same tile.
    key("Tab");
    key("shift+Tab");
    shoot("keyboard-walk-back-from-the-bell");
    key("Return");
    EXPECT_EQ(openedNow(4), enteredAt) << "Shift+Tab from the bell did not come back to the last stack's row";
}

TEST_F(KeyboardWalk, whereNothingShowsFoldersTheStacksAndTheTilesShowInFolderSaySoAndCopyThePath)
{
    // A desktop where no program opens folders: its opener says "no method available" and ends with 3.
    const fs::path opened = recordCalls("xdg-open", 3);
    startReady();
    type("https://www.tiktok.com/@" + m_post.author);
    key("Return");
    ASSERT_TRUE(videoSaved());
    ASSERT_TRUE(fetchFinished());
    ASSERT_TRUE(tilesShown());
    const auto copied = [] { return support::run({"xclip", "-out", "-selection", "clipboard"}); };

    // The stack's menu: Show Details, then Show in Folder. Return takes the message's Copy Path.
    ASSERT_NO_FATAL_FAILURE(tabToTheStack());
    key("shift+F10");
    key("Down");
    key("Down");
    key("Return");
    ASSERT_TRUE(support::waitUntil([&] { return recordedCalls(opened).size() == 1; })) << "opened: " << text(opened);
    EXPECT_THAT(text(opened), testing::HasSubstr("/Pelmora/" + m_post.author));
    ASSERT_TRUE(waitForWord(m_window, "Copy")) << "the stack's folder that nothing showed was not told";
    shoot("keyboard-walk-stack-folder-not-shown");
    key("Return");
    EXPECT_TRUE(support::waitUntil([&] { return copied() == recordedCalls(opened).at(0); })) << "copied: " << copied();
    ASSERT_TRUE(e2e::waitForWordsGone(m_window, {"Copy", "Path", "Close"}));

    // A tile's menu: View Video or View Photo, then Show in Folder. With no file manager on the bus, the opener is
    // asked for the folder around the file.
    for (int stop = 0; stop < 5; ++stop)
        key("Tab");
    key("shift+F10");
    key("Down");
    key("Down");
    key("Return");
    ASSERT_TRUE(support::waitUntil([&] { return recordedCalls(opened).size() == 2; })) << "opened: " << text(opened);
    ASSERT_TRUE(waitForWord(m_window, "Copy")) << "the tile's folder that nothing showed was not told";
    key("Return");
    EXPECT_TRUE(support::waitUntil([&] { return copied().starts_with(recordedCalls(opened).at(1) + "/"); }))
        << "copied: " << copied();
}

TEST_F(KeyboardWalk, tabComesRoundInsideTheSingleVideoDownloadWindowWhoseShowInFolderTakesReturn)
{
    // The desktop shows a folder through xdg-open where no file manager answers on the bus.
    const fs::path opened = recordCalls("xdg-open");
    startReady();
    // Pasted into the main field, the link opens the window at once, with no other window closing before it.
    type("https://www.tiktok.com/@" + m_post.author + "/video/" + m_post.id);
    key("Return");
    ASSERT_TRUE(videoSaved());
    // The window shows its buttons, and gives the first of them the keyboard, once the program has the file.
    ASSERT_TRUE(support::waitUntil([&] { return occurrences("ec=SingleMedia&ea=MediaReceived") > 0; }));
    // The event is sent as the window learns of the file, a moment before it draws the buttons and moves the keyboard
    // to the first: a Tab typed in between is taken on the close button, the only stop until then.
    ASSERT_TRUE(e2e::waitForWord(m_window, "Folder")) << "the window shows no Show in Folder";

    // The window that follows the download: Show in Folder, Remove Watermark, Download the Account, its close
    // button, and round again to Show in Folder.
    for (int stop = 0; stop < 4; ++stop)
        key("Tab");
    shoot("keyboard-walk-single-video-download");
    key("Return");
    EXPECT_TRUE(support::waitUntil([&] { return recordedCalls(opened).size() == 1; })) << "opened: " << text(opened);
    EXPECT_THAT(text(opened), testing::HasSubstr("/Pelmora/Single videos"));
}

} // namespace
} // namespace e2e
