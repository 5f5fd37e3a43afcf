#include "LibraryWalk.h"
#include "WindowText.h"

#include <support/Desktop.h>
#include <support/Files.h>
#include <support/LibraryHolders.h>
#include <support/Wait.h>
#include <support/site/SampleWorld.h>

#include <boost/algorithm/string/replace.hpp>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

namespace e2e {
namespace {

namespace fs = std::filesystem;
namespace site = support::site;
using testing::IsEmpty;

TEST_F(LibraryWalk, aPostSavedByItsLinkStaysInTheLibraryAfterARestart)
{
    const site::Post& post = m_alice.posts.front();
    startReady();

    key("ctrl+d");
    type(post.shortLink());
    key("Return");
    ASSERT_TRUE(saved(post.savedFiles("Single videos")));

    // The running program keeps the library to itself.
    close();
    const std::string row = "107|/Single videos/alice_1700000107_107.mp4|1|1\n";
    EXPECT_EQ(sql("SELECT id, relativePath, downloaded, coverDownloaded FROM MediaItems"), row);
    start();
    ASSERT_TRUE(coreLoaded());
    EXPECT_THAT(site::missingFiles(outputFolder(), post.savedFiles("Single videos")), IsEmpty());

    // The library knows the post, so a second paste asks for its page and fetches none of its files.
    m_site.forgetRequests();
    key("ctrl+d");
    type(post.link());
    key("Return");
    EXPECT_TRUE(support::waitUntil([&] { return !m_site.requests("/video/" + post.id).empty(); }));
    EXPECT_THAT(mediaRequests(), IsEmpty());
    close();
    EXPECT_EQ(sql("SELECT id, relativePath, downloaded, coverDownloaded FROM MediaItems"), row);
}

/// A source typed into the main field, and where the site keeps its posts.
struct Source
{
    std::string name;
    std::string query;
    site::Posts& (*posts)(site::World&);
    /// What a stack of the source must give, avatar included.
    site::FileSet (*files)(const site::World&);
};

class SourceWalk : public LibraryWalk, public testing::WithParamInterface<Source>
{
protected:
    site::FileSet expectedFiles()
    {
        site::FileSet files;
        m_site.change([&](site::World& world) { files = GetParam().files(world); });
        return files;
    }
};

TEST_P(SourceWalk, fillsItsFolderAndItsUpdateFetchesExactlyTheNewPosts)
{
    const Source& source = GetParam();
    startReady();
    const std::size_t runs = reports(subscriptionFinished);
    subscribe(source.query);
    ASSERT_TRUE(saved(expectedFiles()));
    ASSERT_TRUE(reported(subscriptionFinished, runs));

    // The site publishes two posts on top of the source.
    site::Posts published;
    m_site.change([&](site::World& world) {
        site::Posts& posts = source.posts(world);
        const int newest = std::stoi(posts.front().id);
        published = site::makePosts(posts.front().author, 2, newest + 1);
        posts.insert(posts.begin(), published.begin(), published.end());
    });
    m_site.forgetRequests();
    updateTheStack();

    ASSERT_TRUE(saved(expectedFiles()));
    ASSERT_TRUE(reported(subscriptionFinished, runs + 1));
    EXPECT_EQ(mediaRequests(), mediaPaths(published));
    EXPECT_EQ(reports(subscriptionSucceeded), 2);
}

INSTANTIATE_TEST_SUITE_P(
    , SourceWalk,
    testing::Values(
        Source{"Account", "alice", [](site::World& world) -> site::Posts& { return world.accounts[0].posts; },
               [](const site::World& world) { return world.accounts[0].savedFiles(); }},
        Source{"Hashtag", "cats", [](site::World& world) -> site::Posts& { return world.hashtags[0].posts; },
               [](const site::World& world) { return site::savedFiles(world.hashtags[0].posts, "#cats"); }},
        Source{"Track", "My Song", [](site::World& world) -> site::Posts& { return world.tracks[0].posts; },
               [](const site::World& world) { return site::savedFiles(world.tracks[0].posts, "My Song(9)"); }}),
    [](const testing::TestParamInfo<Source>& info) { return info.param.name; });

TEST_F(LibraryWalk, aCoverThatNeverAnswersKeepsNoQuitWaiting)
{
    startReady();
    saveAPost();
    close();
    // A pipe with no writer is read as a file on a share that has stopped answering: the read never comes back.
    const site::Post& post = m_alice.posts.front();
    for (const auto& [path, bytes] : post.savedFiles("Single videos"))
        if (path.find("/cover/") != std::string::npos) {
            fs::remove(outputFolder() / path);
            support::run({"mkfifo", (outputFolder() / path).string()});
        }

    start();
    ASSERT_TRUE(coreLoaded());
    // The stack of single videos shows its posts, with their covers, once opened: only once the window shows the list
    // of stacks, which may come a while after the core has loaded. Until then the click finds the empty screen.
    ASSERT_TRUE(waitForWord(m_window, "Watermark")) << "the window shows no list of stacks";
    support::run({"xdotool", "mousemove", "--window", m_window, "518", "182", "click", "1"});
    ASSERT_TRUE(support::waitUntil([&] { return waitsForAWriter(m_program->id()); })) << "the cover was never read";
    quitSoon("the cover");
    close();
}

TEST_F(LibraryWalk, anExportThatTheDiskHoldsLeavesTheWindowLiveKeepsNoQuitWaitingAndIsClearedAtTheNextStart)
{
    const fs::path folder = home() / "share";
    const fs::path file = folder / "library.dvl";
    const fs::path hold = home() / "hold";
    fs::create_directories(folder);
    // Lets the held syncs go however the case ends, so that the program can end.
    const std::shared_ptr<void> release(nullptr, [&](void*) { fs::remove(hold); });
    skipOnboarding(withoutPauses);
    launch({"env", "LD_PRELOAD=" WINDOW_SYNCS_PROBE, "SUPPORT_HOLD_SYNCS=" + hold.string(),
            "SUPPORT_HOLD_SYNCS_UNDER=" + folder.string(), PELMORA_PROGRAM});
    ASSERT_TRUE(mainWindowShown());
    ASSERT_TRUE(coreLoaded());
    subscribe(m_alice.name);
    ASSERT_TRUE(saved(m_alice.savedFiles()));
    // Closing while a run goes on would ask whether to quit.
    ASSERT_TRUE(reported(subscriptionFinished, 0));

    // From now on the folder's syncs never return, as on a share that has stopped answering.
    support::writeFile(hold, "");
    key("shift+ctrl+s");
    ASSERT_TRUE(dialogShown("^Export Subscriptions$"));
    typeFileName(file);
    support::run({"xdotool", "key", "Return"});
    ASSERT_TRUE(dialogGone("^Export Subscriptions$"));
    const auto partFiles = [&] {
        return std::ranges::count_if(fs::directory_iterator(folder), [](const fs::directory_entry& entry) {
            return entry.path().extension() == ".part";
        });
    };
    ASSERT_TRUE(support::waitUntil([&] { return partFiles() == 1; })) << "the export was never written";

    key("alt+h");
    EXPECT_TRUE(waitForWord(m_window, "Folder")) << "the Help menu did not open while the export waits for the disk";
    shoot("export-held-help-menu");
    key("Escape");
    // Quitting would give the export up and leave its unfinished file: a question says so first, with Quit in focus.
    // No run goes on that would ask it; its own grey text reads badly, its title well.
    key("ctrl+q");
    EXPECT_TRUE(waitForWord(m_window, "sure")) << "the quit gave the unfinished export up without a word";
    const auto quitting = std::chrono::steady_clock::now();
    key("Return");
    ASSERT_TRUE(support::waitUntil([&] { return !m_program->isRunning(); })) << "the program never ended";
    EXPECT_LT(std::chrono::steady_clock::now() - quitting, std::chrono::seconds(2)) << "the end waited for the export";
    EXPECT_FALSE(fs::exists(file)) << "the export given up was put in place";
    close();

    // What it left beside the file goes at the next start, once the disk answers.
    ASSERT_EQ(partFiles(), 1) << "the export given up left no unfinished file";
    fs::remove(hold);
    start();
    EXPECT_TRUE(support::waitUntil([&] { return partFiles() == 0; })) << "the export's unfinished file stayed";
    close();
}

TEST_F(LibraryWalk, ctrlQQuitsWhileTheSuggestionsOrThePreferencesAreOpen)
{
    const std::map<std::string, std::function<void()>> places{
        {"suggestions",
         [&] {
             const std::size_t searches = reports(searchFinished);
             type("alice");
             ASSERT_TRUE(reported(searchFinished, searches)) << "no suggestions";
         }},
        {"preferences",
         [&] {
             key("ctrl+comma");
             ASSERT_TRUE(waitForWord(m_window, "Preferences"));
         }},
    };
    for (const auto& [place, open] : places) {
        SCOPED_TRACE(place);
        startReady();
        open();
        key("ctrl+q");
        EXPECT_TRUE(support::waitUntil([&] { return !m_program->isRunning(); }, std::chrono::seconds(10)))
            << "Ctrl+Q does not quit from the " << place;
        close();
    }
}

TEST_F(LibraryWalk, aSourceAboveTheDepthLimitStopsThereUntilDownloadAll)
{
    constexpr int limit = 1000;
    site::Account big{.name = "big", .posts = site::makePosts("big", limit + 50, 10'001)};
    for (site::Post& post : big.posts)
        post.videoSize = 100;
    m_site.change([&](site::World& world) {
        world.accounts.push_back(big);
        world.pageSize = 50;
    });
    startReady();
    // The run is waited for however long it takes while it asks the site on.
    const auto siteAsked = [&] { return m_site.requestCount(); };
    const std::size_t runs = reports(subscriptionFinished);
    subscribe(big.name);
    ASSERT_TRUE(support::waitWhileProgressing([&] { return reports(subscriptionFinished) > runs; }, siteAsked));

    const site::Posts newest(big.posts.begin(), big.posts.begin() + limit);
    EXPECT_THAT(site::missingFiles(outputFolder(), site::savedFiles(newest, big.name)), IsEmpty());
    EXPECT_EQ(videoCount(outputFolder() / big.name), limit);

    // Return on the stack, the eighth stop, shows its details, whose header offers "Download All" beside "Download
    // 1000 more", 167 pixels from the window's right edge and 77 from its top. The details slide in: the button is
    // clicked once the window shows its word "All" there.
    for (int stop = 0; stop < 8; ++stop)
        key("Tab");
    key("Return");
    const QRect window = windowGeometry(m_window);
    const QPoint button(window.width() - 167, 77);
    ASSERT_TRUE(support::waitUntil([&] { return wordAt(m_window, "All", window.topLeft() + button); }))
        << "no Download All came";
    support::run({"xdotool", "mousemove", "--window", m_window, std::to_string(button.x()), std::to_string(button.y()),
                  "click", "1"});
    const std::string beyond = big.posts[limit].videoPath();
    EXPECT_TRUE(support::waitUntil([&] { return !m_site.requests(beyond).empty(); }));
    EXPECT_TRUE(support::waitWhileProgressing(
        [&] { return site::missingFiles(outputFolder(), big.savedFiles()).empty(); }, siteAsked));
    ASSERT_TRUE(reported(subscriptionFinished, runs + 1));
    EXPECT_EQ(videoCount(outputFolder() / big.name), limit + 50);
}

// The search finds an account of the same name too, and lists it first; the "#" tells which one is meant.
TEST_F(LibraryWalk, aTrackPastedByALinkOfOtherWordsShowsAndKeepsTheTitleOfItsPage)
{
    startReady();
    const std::size_t runs = reports(subscriptionFinished);
    // A shared link may carry words of its own; only the id after the last dash tells the track.
    type("https://www.tiktok.com/music/original-sound-" + m_song.id);
    key("Return");
    EXPECT_TRUE(saved(site::savedFiles(m_song.posts, m_song.title + "(" + m_song.id + ")")));
    ASSERT_TRUE(reported(subscriptionFinished, runs));
    EXPECT_TRUE(waitForWord(m_window, "Song")) << "the stack does not show the track's title";
    EXPECT_TRUE(waitForWordsGone(m_window, {"original", "sound"})) << "the stack still shows the link's words";
    shoot("track-by-link-titled");

    close();
    EXPECT_EQ(sql("SELECT name, id FROM Subscriptions"), m_song.title + "|" + m_song.id + "\n");
    EXPECT_FALSE(fs::exists(outputFolder() / ("original-sound(" + m_song.id + ")")));
}

TEST_F(LibraryWalk, aNameTypedWithAHashSubscribesTheHashtagAndNotTheAccountOfThatName)
{
    const site::Account namesake{.name = m_cats.name, .posts = site::makePosts(m_cats.name, 2, 20'001)};
    m_site.change([&](site::World& world) { world.accounts.push_back(namesake); });
    startReady();
    const std::size_t runs = reports(subscriptionFinished);
    subscribe("#" + m_cats.name);
    EXPECT_TRUE(saved(site::savedFiles(m_cats.posts, "#cats")));
    // Closing while a run goes on would ask whether to quit.
    ASSERT_TRUE(reported(subscriptionFinished, runs));
    EXPECT_FALSE(fs::exists(outputFolder() / namesake.name));
}

TEST_F(LibraryWalk, aVideoThatAlwaysFailsIsTriedAgainByAnUpdateThatReadsNoOlderPage)
{
    // alice's second post, on the first of her three pages.
    const site::Post& failing = m_alice.posts[1];
    m_site.change([](site::World& world) { world.accounts[0].posts[1].videoFails = true; });
    startReady();
    const std::size_t runs = reports(subscriptionFinished);
    subscribe("alice");
    ASSERT_TRUE(reported(subscriptionFinished, runs));
    EXPECT_THAT(site::missingFiles(outputFolder(), m_alice.savedFiles()),
                testing::ElementsAre(testing::EndsWith("_" + failing.id + ".mp4")));

    m_site.forgetRequests();
    key("F5"); // Update All
    ASSERT_TRUE(reported(subscriptionFinished, runs + 1));
    EXPECT_THAT(m_site.requests("/item_list/"), testing::SizeIs(1));
    EXPECT_THAT(mediaRequests(), testing::Contains(failing.videoPath()));
    EXPECT_EQ(reports(subscriptionSucceeded), 0);
    shoot("failing-video-after-update");
}

TEST_F(LibraryWalk, updateAllPutsAStackAtRestInLineBehindTheWaitingOnesAndEachTellsItsPlace)
{
    m_site.change([](site::World& world) {
        for (const char* name : {"bert", "cleo"})
            world.accounts.push_back({.name = name, .posts = site::makePosts(name, 1, 701)});
    });
    // With the program's own pauses between two runs, the line stands still for minutes.
    skipOnboarding();
    start();
    ASSERT_TRUE(coreLoaded());
    const std::size_t runs = reports(subscriptionFinished);
    subscribe("alice");
    ASSERT_TRUE(reported(subscriptionFinished, runs));
    // The pause after alice's run has begun: bert's run waits for its end, and cleo waits behind bert.
    subscribe("bert");
    subscribe("cleo");
    // The places that the stacks on screen tell, as "Waiting for its turn, number 1 in line".
    const auto placesShown = [&] {
        std::set<std::string> places;
        const auto words = e2e::windowWords(m_window);
        for (std::size_t at = 0; at + 3 < words.size(); ++at)
            if (words[at].first == "number" && words[at + 2].first == "in" && words[at + 3].first == "line")
                places.insert(words[at + 1].first);
        return places;
    };
    std::set<std::string> places;
    // cleo, the newest, at the top.
    EXPECT_TRUE(support::waitUntil([&] { return (places = placesShown()) == std::set<std::string>{"1"}; }))
        << testing::PrintToString(places);
    key("F5"); // Update All: alice, at rest, goes in line behind cleo.
    // alice, at the bottom of the list.
    support::run({"xdotool", "mousemove", "--window", m_window, "400", "450", "click", "--repeat", "20", "5"});
    EXPECT_TRUE(support::waitUntil([&] { return (places = placesShown()).contains("2"); }))
        << testing::PrintToString(places);
    shoot("update-all-in-line");
    ASSERT_TRUE(quitWhileUpdating());
}

TEST_F(LibraryWalk, aFirstFetchCutShortByQuittingIsNoUpdateAndGoesOnAfterTheRestart)
{
    // Twenty pages, which the web view takes a while to scroll through.
    const site::Account large{.name = "large", .posts = site::makePosts("large", 60, 20'001)};
    m_site.change([&](site::World& world) { world.accounts.push_back(large); });
    startReady();
    subscribe(large.name);
    ASSERT_TRUE(support::waitUntil([&] { return !m_site.requests(large.posts.front().videoPath()).empty(); }));
    shoot("first-fetch-running");

    ASSERT_TRUE(quitWhileUpdating());
    close();
    EXPECT_EQ(sql("SELECT lastUpdateDate IS NULL FROM Subscriptions"), "1\n");
    EXPECT_THAT(site::missingFiles(outputFolder(), large.savedFiles()), testing::Not(IsEmpty()));

    // After the restart the stack is due at once, and its fetch goes on by itself.
    start();
    ASSERT_TRUE(coreLoaded());
    shoot("after-restart");
    EXPECT_TRUE(saved(large.savedFiles()));
    EXPECT_TRUE(reported(subscriptionSucceeded, 0));
    shoot("fetch-finished");
    close();
    EXPECT_EQ(sql("SELECT lastUpdateDate IS NOT NULL FROM Subscriptions"), "1\n");
}

TEST_F(LibraryWalk, aPostWhoseRecordCannotBeReadCostsOnlyItselfAndComesWithTheNextUpdate)
{
    // Twelve posts on three pages; the sixth, on the second page, has a date that is no number.
    constexpr std::size_t broken = 5;
    site::Account many{.name = "many", .posts = site::makePosts("many", 12, 701)};
    many.posts[broken].recordOverrides = {{"createTime", R"("bad")"}};
    m_site.change([&](site::World& world) {
        world.accounts.push_back(many);
        world.pageSize = 4;
    });
    startReady();
    const std::size_t runs = reports(subscriptionFinished);
    subscribe(many.name);
    ASSERT_TRUE(reported(subscriptionFinished, runs));

    site::Posts readable = many.posts;
    readable.erase(readable.begin() + broken);
    EXPECT_THAT(site::missingFiles(outputFolder(), site::savedFiles(readable, many.name)), IsEmpty());
    EXPECT_EQ(videoCount(outputFolder() / many.name), 11);
    EXPECT_EQ(reports(subscriptionSucceeded), 0);

    // Once the site mends the post, an update of all stacks fetches it, and only it.
    m_site.change([&](site::World& world) { world.accounts.back().posts[broken].recordOverrides.clear(); });
    m_site.forgetRequests();
    key("F5");
    ASSERT_TRUE(reported(subscriptionFinished, runs + 1));
    EXPECT_THAT(site::missingFiles(outputFolder(), many.savedFiles()), IsEmpty());
    EXPECT_EQ(mediaRequests(), mediaPaths({many.posts[broken]}));
    EXPECT_EQ(reports(subscriptionSucceeded), 1);
}

TEST_F(LibraryWalk, anAccountWhoseFeedComesRoundIsSavedOnceItsWalkEndsAndTheNextStackRuns)
{
    // After the last page the feed's cursor comes round to the start, and the site says on every page that more follow.
    constexpr char feed[] = "/api/post/item_list/";
    m_site.change([&](site::World& world) { world.endlessLists[feed] = site::EndlessList::CursorComesRound; });
    startReady();
    const std::size_t runs = reports(subscriptionFinished);
    subscribe(m_alice.name);
    ASSERT_TRUE(reported(subscriptionFinished, runs));
    EXPECT_THAT(site::missingFiles(outputFolder(), m_alice.savedFiles()), IsEmpty());
    EXPECT_EQ(videoCount(outputFolder() / m_alice.name), int(m_alice.posts.size()));
    for (const site::Post& post : m_alice.posts)
        EXPECT_EQ(m_site.requests(post.videoPath()).size(), 1u) << post.id;
    const std::size_t listed = m_site.requests(feed).size();
    EXPECT_LE(listed, 10u);

    // The window still answers, and the next stack is fetched while the feed is asked for nothing more.
    subscribe(m_cats.name);
    EXPECT_TRUE(saved(site::savedFiles(m_cats.posts, "#cats")));
    ASSERT_TRUE(reported(subscriptionFinished, runs + 1));
    EXPECT_EQ(m_site.requests(feed).size(), listed);
    EXPECT_EQ(reports(subscriptionSucceeded), 2);
    shoot("endless-feed-saved");
}

TEST_F(LibraryWalk, aStackWhoseSettingsCannotBeReadSaysSoAndWaitsUntilTheyAreSetAgain)
{
    startReady();
    const std::size_t runs = reports(subscriptionFinished);
    subscribe(m_alice.name);
    ASSERT_TRUE(reported(subscriptionFinished, runs));
    close();
    sql("UPDATE SubscriptionsDownloadSettings SET subscriptionDatabaseId = x'0102'");
    const std::string settingsRows = "SELECT hex(subscriptionDatabaseId) FROM SubscriptionsDownloadSettings";

    start();
    ASSERT_TRUE(coreLoaded());
    m_site.forgetRequests();
    // Neither the start nor Update All runs it, and its row stays as it was. Closing after a run had begun would ask
    // whether to quit, and the window handles F5 before the close.
    key("F5");
    shoot("unreadable-settings");
    close();
    EXPECT_THAT(m_site.requests("/@alice"), IsEmpty());
    EXPECT_EQ(reports(subscriptionFinished), 0);
    EXPECT_EQ(sql(settingsRows), "0102\n");
}

TEST_F(LibraryWalk, exportedSubscriptionsComeBackAndFillInAFreshHome)
{
    const fs::path exported = home() / "library.dvl";
    startReady();
    subscribe(m_alice.name);
    ASSERT_TRUE(saved(m_alice.savedFiles()));
    subscribe(m_cats.name);
    ASSERT_TRUE(saved(site::savedFiles(m_cats.posts, "#cats")));
    // Closing while a run goes on would ask whether to quit.
    ASSERT_TRUE(reported(subscriptionFinished, 1));

    // The dialog says what it is for, and proposes a name, which the path typed here replaces.
    ASSERT_TRUE(chooseFile("shift+ctrl+s", "^Export Subscriptions$", exported))
        << "the subscriptions were not exported";
    close();

    // A fresh home: no settings, no application data, no library.
    for (const fs::path& folder : {home() / ".config", home() / ".local", home() / "Videos"})
        fs::remove_all(folder);
    startReady();
    ASSERT_TRUE(chooseFile("shift+ctrl+o", "^Import Subscriptions$", exported))
        << "the subscriptions file was not opened";

    EXPECT_TRUE(saved(m_alice.savedFiles()));
    EXPECT_TRUE(saved(site::savedFiles(m_cats.posts, "#cats")));
    EXPECT_TRUE(reported(subscriptionFinished, 1));
}

TEST_F(LibraryWalk, aLibraryInAWriteTransactionOfAnotherProgramIsToldAsInUseAndLoadsOnRetry)
{
    startReady();
    saveAPost();
    close();

    support::Hold transaction = support::writeTransactionOfAnotherProgram(outputFolder() / "data.sqlite");
    const auto before = libraryChecksums();
    start();
    ASSERT_TRUE(loadFailed([&] { return m_program->output(); }, "database in use"));
    expectToldWithoutReset(m_window);
    shoot("library-in-use-by-another-program");
    EXPECT_EQ(libraryChecksums(), before);

    // Return takes the first button, Retry, which loads the library once the other program has let go.
    transaction.reset();
    key("Return");
    ASSERT_TRUE(coreLoaded());
    close();
    EXPECT_EQ(sql("SELECT count(*) FROM MediaItems"), "1\n");
}

TEST_F(LibraryWalk, aDamagedLibraryIsToldAndCtrlQQuitsFromTheMessageLeavingEveryFile)
{
    skipOnboarding();
    support::writeFile(outputFolder() / "data.sqlite", "no database");
    support::writeFile(outputFolder() / "alice/alice_1700000107_107.mp4", "a saved video");
    const auto before = libraryChecksums();
    start();
    ASSERT_TRUE(loadFailed([&] { return m_program->output(); }, "database damaged"));
    // The title reads reliably; that the message offers the reset is the views' own test.
    ASSERT_TRUE(e2e::waitForWord(m_window, "damaged")) << "no message tells that the library is damaged";
    shoot("damaged-library");

    key("ctrl+q");
    EXPECT_TRUE(support::waitUntil([&] { return !m_program->isRunning(); })) << "Ctrl+Q does not quit";
    close();
    EXPECT_EQ(libraryChecksums(), before);
}

TEST_F(LibraryWalk, aSecondRunningCopyOnTheSameLibraryIsToldAsInUseAndTheFirstGoesOnSavingIntoIt)
{
    startReady();
    saveAPost();
    // The running copy writes its own journal whenever it likes; the second is refused at the folder's lock, before
    // it opens the database.
    const auto withoutLiveJournal = [] {
        auto sums = libraryChecksums();
        sums.erase("Pelmora/data.sqlite-wal");
        return sums;
    };
    const auto before = withoutLiveJournal();

    // Another user, as far as the program can tell: a home, a temporary folder and a runtime folder of its own, whose
    // settings name the same output folder. Its shared memory is the X server's, as another user's on the same display
    // is: with OpenGL, the window is drawn through segments that the server looks up by number, and in a namespace of
    // its own the second copy's numbers named the first copy's segments, so that its window showed the first's.
    const fs::path otherHome = support::makeTemporaryFolder();
    fs::create_directories(otherHome / ".config/pelmora");
    std::ofstream(otherHome / ".config/pelmora/Pelmora.conf")
        << "[Settings]\nShowOnboardingScreen=false\noutputFolder=" << outputFolder().string() << "\n";
    support::Process second({"env", "HOME=" + otherHome.string(), "TMPDIR=" + support::makeTemporaryFolder().string(),
                             "XDG_RUNTIME_DIR=" + support::makeTemporaryFolder().string(), PELMORA_PROGRAM, "--log",
                             "Feedback"});
    ASSERT_TRUE(loadFailed([&] { return second.output(); }, "library in use")) << second.output() << second.errors();
    std::string secondWindow;
    ASSERT_TRUE(support::waitUntil([&] {
        try {
            secondWindow = support::run({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(second.id())});
        } catch (const std::runtime_error&) {
        }
        secondWindow = secondWindow.substr(0, secondWindow.find('\n'));
        return !secondWindow.empty();
    }));
    // The window manager may open it behind the first copy's window, which had the user's last keys; the user brings
    // it to the front.
    support::activateWindow(secondWindow);
    expectToldWithoutReset(secondWindow);
    shoot("library-in-use-by-another-copy");
    second.signal(SIGTERM);
    second.wait();
    EXPECT_EQ(withoutLiveJournal(), before);

    // The first copy still saves into the library that it holds.
    const site::Post& next = m_alice.posts[1];
    support::activateWindow(m_window);
    key("ctrl+d");
    type(next.link());
    key("Return");
    ASSERT_TRUE(saved(next.savedFiles("Single videos")));
    close();
    EXPECT_EQ(sql("SELECT count(*) FROM MediaItems"), "2\n");
}

} // namespace
} // namespace e2e
