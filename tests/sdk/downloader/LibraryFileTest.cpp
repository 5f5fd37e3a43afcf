/*
 * Checks what loading does to the library's database on disk, from a new file through migration
 * and refusal to damaged rows and mass removal. The tests share one cycle: SQL prepares or alters
 * the file while no context has it open, start() loads it, the context's view is compared with the
 * expected one, and shutDown() comes before SQL reads the file again. Where a load must leave
 * something alone, its rows are read as text before and after, and the two texts must be equal.
 * The fixture's simulated site counts requests, which shows whether a run fetched a post again or
 * left it alone.
 */
#include "CoreFixture.h"

#include <support/CapturedLog.h>
#include <support/Files.h>
#include <support/Process.h>
#include <support/StalledMount.h>

#include <corvane/Addresses.h>

#include <boost/algorithm/string/replace.hpp>

#include <cstdio>
#include <map>
#include <random>
#include <set>

namespace corvane::dravelin {
namespace {

using Loading = ApplicationContextLoadingResult;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

// A library of the first version, in the shape that the migrations expect.
constexpr char firstVersion[] = R"(
CREATE TABLE meta (name TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID;
INSERT INTO meta VALUES ('version', 1);
CREATE TABLE Subscriptions (databaseId BLOB PRIMARY KEY, type INT, name TEXT, subscribedDate INT,
    lastUpdateDate INT, earliestMediaReached BOOL) WITHOUT ROWID;
CREATE TABLE MediaItems (databaseId BLOB PRIMARY KEY, subscriptionDatabaseId BLOB, type INT, id TEXT,
    authorName TEXT, description TEXT, createdDate INT, relativePath TEXT, coverRelativePath TEXT, downloaded BOOL,
    coverDownloaded BOOL, FOREIGN KEY(subscriptionDatabaseId) REFERENCES Subscriptions(databaseId)) WITHOUT ROWID;
INSERT INTO Subscriptions VALUES (x'00000000000040008000000000000001', 1, 'alice', 1600000000, 1600000100, 1);
INSERT INTO MediaItems VALUES
    (x'00000000000040008000000000000002', x'00000000000040008000000000000001', 2, '107', 'alice', 'Post 107',
     1700000107, '/alice/alice_1700000107_107.mp4', '/alice/cover/alice_1700000107_107_cover.jpeg', 1, 1),
    (x'00000000000040008000000000000003', x'00000000000040008000000000000001', 4, '301', 'bob', 'Post 301',
     1700000301, '/alice/Liked/bob_1700000301_301.mp4', '/alice/Liked/cover/bob_1700000301_301_cover.jpeg', 1, 1),
    (x'00000000000040008000000000000004', NULL, 3, '501', 'carol', 'Post 501',
     1700000501, '/Single videos/carol_1700000501_501.mp4', '/Single videos/cover/carol_1700000501_501_cover.jpeg', 1,
     1);
)";

class LibraryFile : public CoreFixture
{
protected:
    // Creates a library file from an SQL script before the first start(). The folder is made here
    // because a test may have removed it or not have started a library yet. The scripts create
    // their tables without IF NOT EXISTS, so a test that calls this in a loop has to remove the
    // folder first.
    void writeLibrary(const std::string& script)
    {
        std::filesystem::create_directories(m_output);
        sql(script);
    }
};

TEST_F(LibraryFile, ANewLibraryHasTheTablesAndIndexesOfVersion14)
{
    ASSERT_EQ(start(), Loading::Success);
    shutDown();

    EXPECT_EQ(sql("SELECT value FROM meta WHERE name = 'version'"), "14\n");
    EXPECT_EQ(sql("SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite%' ORDER BY name"),
              "table|MediaItems\n"
              "index|MediaItems_subscriptionDatabaseId\n"
              "table|StorableMediaItems\n"
              "table|Subscriptions\n"
              "table|SubscriptionsDownloadSettings\n"
              "index|SubscriptionsDownloadSettings_subscriptionDatabaseId\n"
              "table|meta\n");
    // WAL mode is stored in the database file itself, so a separate connection opened after the
    // shutdown still reports it.
    EXPECT_EQ(sql("PRAGMA journal_mode"), "wal\n");
}

TEST_F(LibraryFile, TheRemoteSettingsComeFromAFileAndTheUnsetDefaultIsNotTried)
{
    // The space and the plus sign test how a location is read. In the URL form only the space is
    // escaped, so a decoder that turned a plus into a space would look for another file, and the
    // user agent checked below would not be the one from this file.
    const std::filesystem::path file = support::makeTemporaryFolder() / "my settings+.json";
    support::writeFile(file, R"({"tiktok":{"httpreceiver":{"loginRequiredButtonPageKey":"Button-StyledButtonFirst",)"
                             R"("userAgents":{"default":{"operatingSystemSpecific":{"windows":"Settings test"}},)"
                             R"("countrySpecific":[]}}}})");
    const std::string url = "file://" + boost::replace_all_copy(file.string(), " ", "%20");
    for (const std::string& location : {file.string(), url}) {
        ASSERT_EQ(start(location), Loading::Success);
        // Forgetting the earlier requests makes at(0) below the request of this pass. Otherwise
        // the second pass would look at the page request of the first and pass whatever its own
        // location gave.
        m_site.forgetRequests();
        ASSERT_EQ(fetch(m_alice.posts.front().link()).result, SingleMediaReceivingResult::Succeeded);
        EXPECT_EQ(m_site.requests("/video/107").at(0).header("user-agent"), "Settings test") << location;
    }

    // A second load of the same context changes nothing.
    Answer<Loading> again;
    m_context->load(again);
    EXPECT_EQ(again.get(), Loading::DatabaseAlreadyExists);
    // Both passes of the loop fetched the same post, and the refused second load must not list it
    // again, so one item remains.
    EXPECT_EQ(m_context->singleMedias().size(), 1u);

    ASSERT_EQ(start(ApplicationContextSettings::defaultSettingsLocation()), Loading::Success);
    EXPECT_EQ(start(file.string() + ".missing"), Loading::Success);
    // A pipe would keep the load waiting for a writer for ever: the built-in settings serve instead.
    const std::filesystem::path pipe = file.parent_path() / "pipe.json";
    support::run({"mkfifo", pipe.string()});
    EXPECT_EQ(start(pipe.string()), Loading::Success);
    EXPECT_THAT(m_site.requests(corvane::addresses::makerDownloadHost), IsEmpty());

    // So would a file on a share that has stopped answering: each attempt gives up its read in time, and the end of
    // the core does not wait for the reads still held.
    const support::StalledMount share(file.parent_path() / "share", "settings.json", 100);
    EXPECT_EQ(start(share.file().string()), Loading::Success);
    EXPECT_EQ(share.heldReads(), 3);
    // The shutdown is called while the share still stands, since the share is destroyed only at
    // the end of the test. Its held reads are therefore still unanswered when the core ends, which
    // is the case to be tested.
    shutDown();
}

TEST_F(LibraryFile, AFirstVersionLibraryIsMigratedAndItsNextRunFetchesOnlyWhatItLacks)
{
    writeLibrary(firstVersion);
    ASSERT_EQ(start(), Loading::Success);

    const SubscriptionPtr alice = subscription("alice");
    // The three old items go to three places: 107 counts in alice's feed, 301 among her liked
    // posts, and 501, whose subscription is NULL, becomes a single video.
    EXPECT_EQ(alice->feedMediaCount(), 1);
    EXPECT_EQ(alice->likedMediaCount(), 1);
    EXPECT_EQ(alice->settings(), DownloadSettings());
    EXPECT_EQ(alice->lastUpdateDate(), 1'600'000'100);
    ASSERT_THAT(m_context->singleMedias(), SizeIs(1));
    EXPECT_EQ(m_context->singleMedias()[0]->id(), "501");

    // The migrated marks do not claim the feed complete, so the run reads all of it, but fetches only what is new.
    const RunReport run = update(alice);
    EXPECT_EQ(run.result.feed, ContentReceivingResult::Succeeded);
    EXPECT_THAT(m_site.requests("/107."), IsEmpty());
    EXPECT_THAT(m_site.requests("/106."), Not(IsEmpty()));
    // Seven is the migrated post 107 and the six that this run added. A count of eight would mean
    // that 107 had been filed a second time.
    EXPECT_EQ(alice->feedMediaCount(), 7);

    shutDown();
    EXPECT_EQ(sql("SELECT value FROM meta WHERE name = 'version'"), "14\n");
    // The old type column held both what an item is and where it came from, and the migration
    // splits it. The old types 2, 4 and 3 of these rows become the source types 1, 2 and 3, while
    // the media type is 2 for all of them. The old createdDate becomes postingDate, and attributes
    // starts as an empty JSON object.
    EXPECT_EQ(sql("SELECT id, mediaType, sourceType, postingDate, attributes FROM MediaItems "
                  "WHERE id IN ('107', '301', '501') ORDER BY id"),
              "107|2|1|1700000107|{}\n"
              "301|2|2|1700000301|{}\n"
              "501|2|3|1700000501|{}\n");
    // Without it every removal of a subscription reads all items. A file migrated before it was made gets it too.
    const std::string itemsIndex = "SELECT name FROM sqlite_master WHERE name = 'MediaItems_subscriptionDatabaseId'";
    EXPECT_EQ(sql(itemsIndex), "MediaItems_subscriptionDatabaseId\n");
    // The file is already at version 14 here, so no version step is left to run. The index can
    // come back only if loading makes it whatever the stored version is.
    sql("DROP INDEX MediaItems_subscriptionDatabaseId");
    ASSERT_EQ(start(), Loading::Success);
    shutDown();
    EXPECT_EQ(sql(itemsIndex), "MediaItems_subscriptionDatabaseId\n");
}

TEST_F(LibraryFile, ALibraryOfANewerVersionOrOfNoVersionIsRefusedAndLeftAsItWas)
{
    const struct
    {
        const char* version;
        Loading result;
    } cases[] = {
        {"15", Loading::DatabaseVersionDowngradingError},
        // No version that the program ever wrote: SQLite would read them as version 0.
        {"'abc'", Loading::DatabaseDamagedError},
        {"'14 '", Loading::DatabaseDamagedError},
        {"0", Loading::DatabaseDamagedError},
    };
    for (const auto& [version, result] : cases) {
        SCOPED_TRACE(version);
        // Each case needs a new file, because the script's CREATE TABLE would fail on the one that
        // the case before left.
        std::filesystem::remove_all(m_output);
        writeLibrary(std::string("CREATE TABLE meta (name TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID;"
                                 "INSERT INTO meta VALUES ('version', ") +
                     version + ");");
        // quote() puts text in quotation marks, so a change of the value's type or of the trailing
        // blank in '14 ' would show in the comparison.
        const std::string before = sql("SELECT quote(value) FROM meta");
        EXPECT_EQ(start(), result);
        // After a refused load the context exists but has no library behind it, so asking it for
        // items throws instead of returning an empty list that would look like an empty library.
        EXPECT_THROW(m_context->singleMedias(), std::runtime_error);
        shutDown();

        EXPECT_EQ(sql("SELECT quote(value) FROM meta"), before);
        // The one entry is the meta table that the script made: a refused load must not add tables
        // of its own, even ones that would stay empty.
        EXPECT_EQ(sql("SELECT count(*) FROM sqlite_master"), "1\n");
    }
}

TEST_F(LibraryFile, AMigrationThatFailsLeavesTheOldVersionWhole)
{
    // The third step adds a column that this file has already.
    writeLibrary(std::string(firstVersion) + "ALTER TABLE Subscriptions ADD isPrivate BOOL;");
    EXPECT_EQ(start(), Loading::DatabaseCreationError);
    shutDown();

    EXPECT_EQ(sql("SELECT value FROM meta"), "1\n");
    // The first version has no such table, so anything found here would be left over from a
    // migration that stopped halfway. The pattern ends with a wildcard to catch the table's index
    // as well. With the version still at 1, a later start can try all the steps again from the
    // beginning.
    EXPECT_EQ(sql("SELECT count(*) FROM sqlite_master WHERE name LIKE 'SubscriptionsDownloadSettings%'"), "0\n");
    EXPECT_EQ(sql("SELECT count(*) FROM MediaItems"), "3\n");
}

TEST_F(LibraryFile, AnUnusableRowIsLeftOutAsItIsAndTheRestLoads)
{
    struct Damage
    {
        // The SQL that makes one row unusable. It runs on the migrated file, not on the first
        // version.
        std::string change;
        /// What a later version that can use the row would read, or empty if nothing could.
        std::string repair;
        // Text that the log must contain, so that a row left out for some other cause does not
        // pass.
        std::string reason;
        // What the library lambda below returns while the row is damaged.
        std::string libraryWithout;
    };
    // Each expected text follows from "alice 1 1 | 501", the whole library. Without its
    // subscription row alice's own items are not listed either, which leaves "| 501". Without the
    // author of 501 the part after the bar is empty. Without a readable key for 107 the feed count
    // falls to 0. The last row is an extra one in a table that the text does not show, so the text
    // stays whole and only the log tells of it.
    const Damage damages[] = {
        {"UPDATE Subscriptions SET type = 0", "UPDATE Subscriptions SET type = 1", "of undefined subscription type",
         "| 501"},
        {"UPDATE MediaItems SET authorName = '' WHERE id = '501'", "UPDATE MediaItems SET authorName = 'carol'",
         "without author name", "alice 1 1 |"},
        {"UPDATE MediaItems SET databaseId = x'0102' WHERE id = '107'",
         "UPDATE MediaItems SET databaseId = x'00000000000040008000000000000002' WHERE id = '107'",
         "invalid object size", "alice 0 1 | 501"},
        {"INSERT INTO StorableMediaItems (databaseId, mediaType, relativePath) VALUES (x'01', 2, '/a.mp4')", "",
         "invalid object size", "alice 1 1 | 501"},
    };
    // Writes the loaded library as one line: the name, feed count and liked count of each
    // subscription, then a bar, then the ids of the single videos.
    const auto library = [this] {
        std::string text;
        for (const SubscriptionPtr& subscription : m_context->subscriptions())
            text += subscription->name() + " " + std::to_string(subscription->feedMediaCount()) + " " +
                    std::to_string(subscription->likedMediaCount()) + " ";
        text += "|";
        for (const MediaItemPtr& item : m_context->singleMedias())
            text += " " + item->id();
        return text;
    };
    // The keys are blobs that begin with zero bytes, which do not print as text, so hex() is
    // selected beside the plain columns to make a changed key visible.
    const std::string rows = "SELECT hex(databaseId), * FROM Subscriptions; SELECT hex(databaseId), * FROM MediaItems; "
                             "SELECT hex(databaseId), * FROM StorableMediaItems";

    for (const Damage& damage : damages) {
        std::filesystem::remove_all(m_output);
        writeLibrary(firstVersion);
        // The first load migrates the file, so the damage meets current tables. The last change
        // needs this, as the first version has no StorableMediaItems.
        ASSERT_EQ(start(), Loading::Success);
        shutDown();
        sql(damage.change);
        const std::string stored = sql(rows);

        // Made anew for each case and after the migrating load, so the messages found belong to
        // the load of this damaged file.
        const support::CapturedLog log;
        ASSERT_EQ(start(), Loading::Success) << damage.change;
        EXPECT_EQ(library(), damage.libraryWithout) << damage.change;
        EXPECT_THAT(log.text(), HasSubstr("is left out and kept as it is")) << damage.change;
        EXPECT_THAT(log.text(), HasSubstr(damage.reason)) << damage.change;
        shutDown();
        EXPECT_EQ(sql(rows), stored) << damage.change;

        if (damage.repair.empty())
            continue;
        // The repair of the author has no WHERE and so renames the authors of all items. That does
        // not disturb the check, because the library text holds no item authors.
        sql(damage.repair);
        ASSERT_EQ(start(), Loading::Success) << damage.change;
        EXPECT_EQ(library(), "alice 1 1 | 501") << damage.change;
        shutDown();
    }
}

TEST_F(LibraryFile, AnOldTrackWithoutIdIsListedAndOnlyItsOwnRunsFail)
{
    // Type 3 is a music track. The first version's table has no id column, so the migrated track
    // has only its title and an empty id.
    writeLibrary(std::string(firstVersion) + "INSERT INTO Subscriptions VALUES "
                                             "(x'00000000000040008000000000000005', 3, 'My Song', 1600000000, "
                                             "1600000100, 0);");
    ASSERT_EQ(start(), Loading::Success);
    const SubscriptionPtr song = subscription("My Song");
    EXPECT_EQ(song->type(), SubscriptionType::Music);
    EXPECT_EQ(song->id(), "");

    // The run fails before it asks the site for anything, since without an id there is no music
    // page to ask for. Alice's run between the two failures shows that the track's error does not
    // spread to other subscriptions.
    EXPECT_EQ(update(song).result.feed, ContentReceivingResult::InfoReceivingError);
    EXPECT_THAT(m_site.requests("/music/"), IsEmpty());
    EXPECT_EQ(update(subscription("alice")).result.feed, ContentReceivingResult::Succeeded);
    EXPECT_EQ(update(song).result.feed, ContentReceivingResult::InfoReceivingError);

    // A later version that learns the track's id from its title reads it as it was.
    shutDown();
    EXPECT_EQ(sql("SELECT hex(databaseId), type, name, id, subscribedDate FROM Subscriptions WHERE type = 3"),
              "00000000000040008000000000000005|3|My Song||1600000000\n");
    ASSERT_EQ(start(), Loading::Success);
    EXPECT_EQ(subscription("My Song")->id(), "");
}

TEST_F(LibraryFile, ASubscriptionWhoseSettingsCannotBeReadWaitsUntilTheyAreSetAgain)
{
    // The user asked for the three newest posts only.
    ASSERT_EQ(start(), Loading::Success);
    EXPECT_EQ(subscribe(account("alice"), {.fromDate = 1'700'000'105}).result.feed, ContentReceivingResult::Succeeded);
    shutDown();
    m_site.forgetRequests();
    // A key of two bytes cannot name a subscription, so the row is still there but belongs to
    // nobody. Alice is then a subscription without settings, and running her on the defaults would
    // fetch the older posts that the user had excluded.
    sql("UPDATE SubscriptionsDownloadSettings SET subscriptionDatabaseId = x'0102'");
    const std::string settingsRows = "SELECT hex(subscriptionDatabaseId), fromDate FROM SubscriptionsDownloadSettings";
    const std::string damaged = sql(settingsRows);

    // It is listed, and does not run on the defaults; writing it leaves its settings row as it is.
    ASSERT_EQ(start(), Loading::Success);
    SubscriptionPtr alice = subscription("alice");
    EXPECT_TRUE(alice->settingsUnreadable());
    EXPECT_THROW(m_context->update(alice, {}), std::runtime_error);
    // An attribute change makes the library write the subscription while its settings are
    // unreadable. This write must not put default settings in the file, or the loss would become
    // permanent.
    alice->setAttribute("pinned", "true");
    shutDown();
    EXPECT_EQ(sql(settingsRows), damaged);
    EXPECT_EQ(mediaRequestCount(), 0u);

    // Set again, they replace the row that could not be read, and the next run reads within them.
    ASSERT_EQ(start(), Loading::Success);
    alice = subscription("alice");
    EXPECT_TRUE(alice->settingsUnreadable());
    alice->setSettings({.fromDate = 1'700'000'104});
    EXPECT_FALSE(alice->settingsUnreadable());
    const RunReport run = update(alice);
    EXPECT_EQ(run.result.feed, ContentReceivingResult::Succeeded);
    // The new limit is one second earlier than the first, so it admits post 104 beside the saved
    // 105, 106 and 107.
    EXPECT_EQ(alice->feedMediaCount(), 4);
    shutDown();
    // The join counts only settings rows whose key fits a subscription, and the sum counts those
    // with the new date. A damaged row left behind would escape it, so the next query counts all
    // the rows without a join.
    EXPECT_EQ(sql("SELECT count(*), sum(s.fromDate = 1700000104) FROM SubscriptionsDownloadSettings s "
                  "JOIN Subscriptions ON databaseId = subscriptionDatabaseId"),
              "1|1\n");
    EXPECT_EQ(sql("SELECT count(*) FROM SubscriptionsDownloadSettings"), "1\n");
    ASSERT_EQ(start(), Loading::Success);
    EXPECT_FALSE(subscription("alice")->settingsUnreadable());
    EXPECT_EQ(subscription("alice")->settings().fromDate, 1'700'000'104);
}

TEST_F(LibraryFile, APostWhoseItemRowCannotBeReadIsNotFiledAgainBesideIt)
{
    ASSERT_EQ(start(), Loading::Success);
    EXPECT_EQ(subscribe(account("alice")).result.feed, ContentReceivingResult::Succeeded);
    shutDown();
    const site::Post& newest = m_alice.posts.front();
    // Only the row's key is spoilt; the post's id and its downloaded mark stay readable. The post
    // is therefore not in the loaded list, and the run has to learn in another way that it is
    // already saved.
    sql("UPDATE MediaItems SET databaseId = x'0102' WHERE id = '" + newest.id + "'");
    const std::string items = "SELECT hex(databaseId), id, downloaded FROM MediaItems ORDER BY id";
    const std::string stored = sql(items);

    ASSERT_EQ(start(), Loading::Success);
    m_site.forgetRequests();
    EXPECT_EQ(update(subscription("alice")).result.feed, ContentReceivingResult::Succeeded);
    EXPECT_EQ(mediaRequestCount(), 0u);
    shutDown();
    // A row filed again would appear here as a second line with the same post id.
    EXPECT_EQ(sql(items), stored);
}

TEST_F(LibraryFile, EverySubscriptionOfALibraryLoadsWithExactlyItsOwnUsableItems)
{
    // Makes a 16-byte key as 32 hexadecimal digits, with one more character in the buffer for the
    // terminating zero. The padding makes the keys sort as bytes in the order of their numbers, so
    // the first row made for a post also has the lowest key.
    const auto hexId = [](int number) {
        char text[33];
        std::snprintf(text, sizeof text, "%032x", number);
        return std::string(text);
    };
    // Loading once creates the empty current tables, which the scripts below then fill directly.
    ASSERT_EQ(start(), Loading::Success);
    shutDown();
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        // The row numbers start again at 1 for each seed, so rows left from the seed before would
        // clash with the new keys.
        sql("DELETE FROM MediaItems; DELETE FROM SubscriptionsDownloadSettings; DELETE FROM Subscriptions");
        // Enough subscriptions to be shared out among several threads, of many sizes, the empty one included.
        constexpr int subscriptions = 40;
        // Each usable post with the file of the first of its rows, in the stored order, which is the one kept.
        std::map<std::string, std::map<std::string, std::string>> expected;
        int row = 0;
        for (int owner = 0; owner < subscriptions; ++owner) {
            const std::string name = "owner" + std::to_string(owner);
            const std::string ownerId = hexId(++row);
            std::string script = "INSERT INTO Subscriptions VALUES (x'" + ownerId + "', 1, '" + name +
                                 "', '', 1600000000, 1700000000, 1, NULL, NULL, 1, 0, NULL, NULL, '{}');"
                                 "INSERT INTO SubscriptionsDownloadSettings VALUES (x'" +
                                 ownerId + "', NULL, NULL, 0, 1, 0, 0);";
            // The lookup adds the name even if no usable item follows, so a subscription without
            // items is expected as an empty entry and must be loaded as one.
            std::map<std::string, std::string>& usable = expected[name];
            const int items = std::uniform_int_distribution(0, 80)(random);
            for (int item = 0; item < items; ++item) {
                // One row in eight names the post of the row before it again, with a file of its own, and one in
                // eight has no author, which leaves it out.
                const int post = item > 0 && random() % 8 == 0 ? item - 1 : item;
                const bool hasAuthor = random() % 8 != 0;
                // Owners are 1000 apart and have at most 80 items, so their ids do not overlap.
                // With owner 2, item 5 that repeats item 4 gets the id 7002004 and the file
                // 7002004_5.mp4, while item 4 itself has 7002004_4.mp4.
                const std::string mediaId = std::to_string(7000000 + 1000 * owner + post);
                const std::string file = mediaId + "_" + std::to_string(item) + ".mp4";
                // try_emplace keeps an entry that is already there, so the first usable row of a
                // post wins. If item 4 in the example has no author, it is not entered, and the
                // file of item 5 is the expected one.
                if (hasAuthor)
                    usable.try_emplace(mediaId, file);
                script += "INSERT INTO MediaItems VALUES (x'" + hexId(++row) + "', x'" + ownerId + "', 2, 1, '" +
                          mediaId + "', '" + (hasAuthor ? name : "") + "', 'Post', 1700000000, 1710000000, 1280, " +
                          "720, '/" + name + "/" + file + "', '/" + name + "/cover/" + mediaId + ".jpeg', 1, 1, '{}');";
            }
            sql(script);
        }

        ASSERT_EQ(start(), Loading::Success);
        std::map<std::string, std::map<std::string, std::string>> loaded;
        for (const SubscriptionPtr& subscription : m_context->subscriptions()) {
            std::map<std::string, std::string>& files = loaded[subscription->name()];
            const SharedMediaItems items = subscription->mediaItems();
            for (const MediaItemPtr& item : *items) {
                const std::string file = std::filesystem::path(item->filePath()).filename();
                // emplace refuses an id that is already in the map, which reveals a post listed
                // twice. A plain assignment would hide it and keep the later file.
                EXPECT_TRUE(files.emplace(item->id(), file).second)
                    << subscription->name() << " lists " << item->id() << " twice";
            }
            EXPECT_EQ(subscription->feedMediaCount(), files.size()) << subscription->name();
        }
        EXPECT_EQ(loaded, expected);
        shutDown();
    }
}

TEST_F(LibraryFile, RemovingMostSubscriptionsTakesAllTheirRowsAndGivesTheFileItsSpaceBack)
{
    ASSERT_EQ(start(), Loading::Success);
    shutDown();
    // 40 accounts of 100 posts each.
    constexpr int accounts = 40;
    // The recursion starts at 0 and stops at accounts - 1, which gives 40 names from author0 to
    // author39. The last statement pairs 100 numbers with every subscription, 4000 items in all.
    // Each has a random description of 600 characters, so that the items fill enough pages for the
    // later shrinking to be measured.
    sql("WITH RECURSIVE k(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM k WHERE i < " + std::to_string(accounts - 1) +
        ") INSERT INTO Subscriptions SELECT randomblob(16), 1, 'author' || i, '', 1600000000 + i, 1700000000, 1, "
        "NULL, NULL, 1, 0, NULL, NULL, '{}' FROM k;"
        "INSERT INTO SubscriptionsDownloadSettings SELECT databaseId, NULL, NULL, 0, 1, 0, 0 FROM Subscriptions;"
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99) INSERT INTO MediaItems "
        "SELECT randomblob(16), s.databaseId, 2, 1, CAST(7000000000 + i AS TEXT), s.name, hex(randomblob(300)), "
        "1700000000 + i, 1710000000 + i, 1280, 720, '/' || s.name || '/' || i || '.mp4', "
        "'/' || s.name || '/cover/' || i || '.jpeg', 1, 1, '{}' FROM n, Subscriptions s;");
    const int filledPages = std::stoi(sql("PRAGMA page_count"));

    ASSERT_EQ(start(), Loading::Success);
    std::vector<SubscriptionPtr> removed = m_context->subscriptions();
    ASSERT_THAT(removed, SizeIs(accounts));
    const auto kept = std::ranges::find(removed, "author7", &Subscription::name);
    // Erasing the end iterator is undefined, so the test has to stop here if the name was not
    // found.
    ASSERT_NE(kept, removed.end());
    removed.erase(kept);
    m_context->remove(removed);
    EXPECT_THAT(m_context->subscriptions(), SizeIs(1));
    // Those that are gone already are left alone.
    m_context->remove(removed);
    shutDown();

    EXPECT_EQ(
        sql("SELECT name, (SELECT count(*) FROM MediaItems), (SELECT count(*) FROM SubscriptionsDownloadSettings) "
            "FROM Subscriptions"),
        "author7|100|1\n");
    const int pages = std::stoi(sql("PRAGMA page_count"));
    // One account of 40 stays, so the file could shrink to roughly a fortieth. The limit of a
    // quarter leaves room for the schema and for pages that are only partly filled.
    EXPECT_LT(pages, filledPages / 4) << filledPages;
    // Free pages may make up at most half of what remains: of 40 pages 20 may be free, but not 21.
    // A file that had only marked its pages as free would fail here or at the page count above.
    EXPECT_LE(std::stoi(sql("PRAGMA freelist_count")) * 2, pages);
}

} // namespace
} // namespace corvane::dravelin
