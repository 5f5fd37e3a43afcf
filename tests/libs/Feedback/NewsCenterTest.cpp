/*
 * Runs the news center from feed to display: a local server gives out JSON, a fetch turns it into
 * stories with slides, their seen and watched states go to an SQLite file, and QML reads the
 * result. The fixture's fetch sets the store before it updates, then waits until the next update
 * is scheduled, which marks the end of a fetch. Other tests cover refused feeds, links and
 * pictures. Two more prepare old tables with the sqlite3 program to check their migration.
 */
#include <Feedback/links/UrlParams.h>
#include <Feedback/news/NewsCenter.h>
#include <Feedback/news/NewsContentButtonItem.h>
#include <Feedback/news/StorageSQLite.h>

#include <support/CapturedLog.h>
#include <support/Files.h>
#include <support/Nginx.h>
#include <support/Process.h>
#include <support/Wait.h>
#include <support/feedback/Browser.h>
#include <support/feedback/HttpClient.h>
#include <support/qt/Printers.h>
#include <support/qt/Qml.h>

#include <corvane/sqlite/Connection.h>
#include <corvane/sqlite/OpeningFlag.h>

#include <QSignalSpy>

using Feedback::NewsCenter;
using Feedback::NewsFragment;
using Feedback::StorageSQLite;

namespace {

const QUuid first("{6f1c2a0e-1b2c-4d5e-8f90-123456789abc}");
const QUuid second("{7a2d3b1f-2c3d-4e5f-9a01-23456789abcd}");

std::string story(const QUuid& id, const std::string& extra)
{
    // The extra text goes in just before the closing brace, so it has to start with a comma or be
    // empty.
    return R"({"title": "T", "preview_image_48x48": "https://one.test/p.png", "timestamp": 1.9, "id": ")" +
           id.toString(QUuid::WithoutBraces).toStdString() + "\"" + extra + "}";
}

// Four slides that cover the cases of a duration: none, a text with a unit, a text without a
// number, and a JSON number. Of the second slide's items only the first is complete; the others
// have a type in the wrong case, no type, or no text.
const std::string slides = R"(, "slides": [{"background": "b0"}, {"background": "b1", "duration": "900ms",
    "items": [{"type": "app-button", "url": "https://one.test/", "text": "Go"}, {"type": "App-button"},
        {"url": "https://one.test/"}, {"type": "app-button", "url": "https://one.test/"}]},
    {"background": "b2", "duration": "soon"}, {"background": "b3", "duration": 900}])";

class NewsCenterTest : public testing::Test
{
protected:
    std::shared_ptr<StorageSQLite> openStore() const
    {
        using namespace corvane::sqlite;
        // Each call opens a connection of its own to the same file, which is how a test imitates
        // another run of the program. The file is created on first use.
        return std::make_shared<StorageSQLite>(Connection::open(database.string(), ReadWrite | Create));
    }

    /// A center over the store that fetches the feed once.
    std::unique_ptr<NewsCenter> fetch(const std::shared_ptr<StorageSQLite>& store)
    {
        auto center = std::make_unique<NewsCenter>(client.pool(), "https://one.test/news.json");
        center->setStorage(store);
        center->update();
        // A new center has no next update until its fetch is over, whether that succeeded or
        // failed.
        EXPECT_TRUE(support::waitUntil([&] { return center->nextUpdate().has_value(); }));
        return center;
    }

    NewsFragment* at(NewsCenter& center, int row) const
    {
        // The model hands out the story object itself, not a copy of its data, so a property set
        // on it is seen by the center's counts.
        return qobject_cast<NewsFragment*>(center.news()->index(row, 0).data(Qt::UserRole + 1).value<QObject*>());
    }

    const std::filesystem::path database = support::makeTemporaryFolder() / "app.db";
    const support::Nginx nginx;
    const support::HttpClient client;
};

TEST_F(NewsCenterTest, ListsTheStoriesAndKeepsWhatWasWatched)
{
    const support::CapturedLog log;
    // Four stories go in and two come out: the one with a null id and the one without any id are
    // left out, and the rest of the feed stays valid.
    nginx.put("/news.json", "{\"news\": [" + story(first, slides) + "," + story(second, R"(, "url": "u")") + "," +
                                story(QUuid(), "") + R"(, {"title": "no id"}]})");
    const auto store = openStore();
    auto center = fetch(store);
    ASSERT_EQ(center->news()->rowCount(), 2);
    EXPECT_EQ(center->nextUpdate(), std::chrono::hours(1));
    NewsFragment& story = *at(*center, 0);
    EXPECT_EQ(story.id(), first);
    // The timestamp 1.9 is read as milliseconds and loses its fraction.
    EXPECT_EQ(story.timestamp().toMSecsSinceEpoch(), 1);
    // The slide with a duration that is no number is skipped; a JSON number is no duration text.
    ASSERT_EQ(story.slideCount(), 3);
    const auto durations = [&](int slide) { return story.slideObjects()[slide]->property("durationMs").toInt(); };
    // A missing duration gives 4000, and so does the JSON number 900 in the last check; only the
    // text 900ms gives 900. The third slide in this list is b3, as b2 was skipped.
    EXPECT_EQ(durations(0), 4000);
    EXPECT_EQ(durations(1), 900);
    EXPECT_EQ(durations(2), 4000);
    EXPECT_EQ(story.slideObjects()[1]->property("count").toInt(), 1);
    // What was skipped is told, and why.
    EXPECT_EQ(log.count("parseSlideNode: Parse slide node error: invalid stoi argument"), 1U);
    EXPECT_EQ(log.count("parseSlideItemNode: Parse item error: "), 1U);
    EXPECT_EQ(log.count("parseNewsContentButtonItem: Parse item app-button error: "), 1U);
    EXPECT_EQ(center->receivedCount(), 2);

    center->seeAll();
    EXPECT_EQ(center->receivedCount(), 0);
    // Watching the last slide marks the whole story as watched, though the slides before it were
    // not.
    story.slideObjects()[2]->setProperty("watched", true);
    EXPECT_TRUE(story.isWatched());
    // Seen is less than watched: seeAll emptied the received count, yet the second story still
    // counts as unwatched.
    EXPECT_EQ(center->unwatchedCount(), 1);
    // The order changes only on this call, which moves the watched story behind the unwatched one.
    center->updateNewsFilter();
    EXPECT_EQ(at(*center, 0)->id(), second);

    // Another fetch, and another run, read the states back.
    center = fetch(store);
    EXPECT_TRUE(at(*center, 1)->isWatched());
    // The old center goes first, and the next one gets a new connection, so the states it shows
    // can come only from the file.
    center.reset();
    center = fetch(openStore());
    EXPECT_TRUE(at(*center, 1)->isWatched());
    EXPECT_EQ(at(*center, 0)->state(), NewsFragment::Seen);
}

TEST_F(NewsCenterTest, TakesPicturesOnlyFromHttps)
{
    const std::string pictures = R"(, "slides": [{"background": "https://one.test/b.png"},
        {"background": "file:///usr/share/pixmaps/debian-logo.png"}, {"background": "http://two.test/b.png"}])";
    std::string feed = "{\"news\": [" + story(first, pictures) + "," + story(second, R"(, "url": "u")") + "]}";
    // Both stories carry the same preview address, 22 characters long. The search from the end
    // finds that of the second story, so the first keeps its https picture.
    feed.replace(feed.rfind("https://one.test/p.png"), 22, "http://two.test/p.png");
    nginx.put("/news.json", feed);
    auto center = fetch(openStore());
    ASSERT_EQ(center->news()->rowCount(), 2);
    const auto backgrounds = [](NewsFragment& story) {
        std::vector<QString> all;
        for (QObject* slide : story.slideObjects())
            all.push_back(slide->property("background").toString());
        return all;
    };
    EXPECT_EQ(at(*center, 0)->previewImage(), "https://one.test/p.png");
    // A refused background is emptied, but its slide stays, so the list still has three entries.
    EXPECT_EQ(backgrounds(*at(*center, 0)), (std::vector<QString>{"https://one.test/b.png", "", ""}));
    EXPECT_EQ(at(*center, 1)->previewImage(), "");
}

TEST_F(NewsCenterTest, ShowsATitleOnOneLineWithoutControlCharacters)
{
    std::string feed = "{\"news\": [" + story(first, R"(, "url": "u")") + "]}";
    feed.replace(feed.find("\"T\""), 3, R"("T\r\n2026 [error] forged\u001b]0;T\u0007\u0000\u2028\u202eend")");
    nginx.put("/news.json", feed);
    auto center = fetch(openStore());
    ASSERT_EQ(center->news()->rowCount(), 1);
    EXPECT_EQ(at(*center, 0)->title(), "T 2026 [error] forged]0;T end");
}

TEST_F(NewsCenterTest, RefusesAFeedBeyondItsBoundsWithAWarning)
{
    std::string many = "{\"news\": [";
    // With the last one added below, this makes 150001 empty stories, well over the limit of
    // 100000 values, while the nesting stays shallow.
    for (int i = 0; i < 150000; ++i)
        many += "{},";
    many += "{}]}";
    const std::string tooDeep = "it nests deeper than 64 levels";
    const struct
    {
        const char* name;
        std::string feed;
        std::string refusal;
    } cases[] = {
        {"arrays nested without end", std::string(4 << 20, '['), tooDeep},
        {"objects nested deeper than any feed", "{\"news\": [" + std::string(65, '[') + std::string(65, ']') + "]}",
         tooDeep},
        {"more stories than any feed", many, "it holds more than 100000 JSON values"},
    };
    const auto store = openStore();
    for (const auto& [name, feed, refusal] : cases) {
        SCOPED_TRACE(name);
        const support::CapturedLog log;
        nginx.put("/news.json", feed);
        auto center = fetch(store);
        EXPECT_EQ(center->news()->rowCount(), 0);
        // A refused feed waits six hours, where a good one waits one hour.
        EXPECT_EQ(center->nextUpdate(), std::chrono::hours(6));
        EXPECT_EQ(log.count("[warning]"), 1U) << log.text();
        EXPECT_EQ(log.count("refused the news feed: " + refusal), 1U) << log.text();
    }
    // One level less is still a feed.
    nginx.put("/news.json", "{\"news\": [" +
                                story(first, R"(, "url": "u", "x": )" + std::string(61, '[') + std::string(61, ']')) +
                                "]}");
    // Exactly at the limit: the outer object, the news array and the story make three levels, and
    // 61 arrays bring them to 64.
    EXPECT_EQ(fetch(store)->news()->rowCount(), 1);
}

TEST_F(NewsCenterTest, OpensOnlyTheWebLinksOfTheFeed)
{
    Feedback::UrlParams::create("p", "en", "");
    // The recorder accepts file and smb as well, so a link of theirs that got through would be
    // recorded.
    const support::Browser browser({"https", "file", "smb"});
    const NewsCenter center(client.pool(), "https://one.test/news.json");
    // Each link takes both ways out, through the center and through a button of a slide, so the
    // one web link is opened twice.
    for (const QString link : {"file:///etc/passwd", "smb://one.test/share", "https://one.test/a"}) {
        center.open(link);
        Feedback::NewsContentButtonItem("Go", link, first).trigger();
    }
    // Only the beginning is compared, because parameters are added to the link.
    EXPECT_THAT(browser.opened(), testing::ElementsAre(testing::StartsWith("https://one.test/a"),
                                                       testing::StartsWith("https://one.test/a")));
    Feedback::UrlParams::release();
}

TEST_F(NewsCenterTest, KeepsTheListWhenAFetchBringsNoNews)
{
    const support::CapturedLog log;
    // Three ways to bring no news: no JSON at all, an object without the list, and a list that is
    // null.
    for (const std::string body : {"<html></html>", "{}", R"({"news": null})"}) {
        SCOPED_TRACE(body);
        nginx.put("/news.json", "{\"news\": [" + story(first, R"(, "url": "u")") + "]}");
        auto center = std::make_unique<NewsCenter>(client.pool(), "https://one.test/news.json");
        center->update();
        ASSERT_TRUE(support::waitUntil([&] { return center->news()->rowCount() == 1; }));
        nginx.put("/news.json", body);
        const QSignalSpy counted(center.get(), &NewsCenter::receivedCountChanged);
        center->update();
        // The first fetch had set one hour, so the change to six hours shows that the second one
        // has ended. Waiting for any value would return at once.
        ASSERT_TRUE(support::waitUntil([&] { return center->nextUpdate() == std::chrono::hours(6); }));
        EXPECT_EQ(center->news()->rowCount(), 1);
        // The list is not emptied and filled again in between either, since the count never
        // signals a change.
        EXPECT_TRUE(counted.isEmpty());
    }
    // The log spans all three rounds, and only the HTML body fails to parse.
    EXPECT_EQ(log.count("Cannot parse json. Error : [json.exception.parse_error"), 1U);
}

TEST(NewsStore, MigratesAVersionOneTable)
{
    const std::string file = (support::makeTemporaryFolder() / "app.db").string();
    // The old table knows only a watched flag and stores its ids as text in braces, the form that
    // toString gives.
    support::run({"sqlite3", file,
                  "CREATE TABLE meta (name TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID;"
                  "INSERT INTO meta VALUES ('StorageVersion', '1');"
                  "CREATE TABLE News (id BLOB PRIMARY KEY, watched INT) WITHOUT ROWID;"
                  "INSERT INTO News VALUES ('" +
                      first.toString().toStdString() + "', 1), ('" + second.toString().toStdString() + "', 0);"});
    using namespace corvane::sqlite;
    StorageSQLite store(Connection::open(file, ReadWrite));
    // The flag 1 becomes Watched and 0 becomes Received; an id that is not in the table has no
    // state at all.
    EXPECT_EQ(store.state(first), NewsFragment::Watched);
    EXPECT_EQ(store.state(second), NewsFragment::Received);
    EXPECT_EQ(store.state(QUuid::createUuid()), std::nullopt);
    // The migration writes its version under a name of its own and leaves the old entry as it was.
    EXPECT_EQ(support::run({"sqlite3", file, "SELECT name, value FROM meta ORDER BY name"}),
              "NewsStorageVersion|2\nStorageVersion|1\n");
}

TEST(NewsStore, LeavesATableWhoseMigrationFailsAsItWas)
{
    const std::string file = (support::makeTemporaryFolder() / "app.db").string();
    // The version claims an old table, but the column is called seen, so a migration that reads
    // watched fails on it.
    support::run({"sqlite3", file,
                  "CREATE TABLE meta (name TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID;"
                  "INSERT INTO meta VALUES ('NewsStorageVersion', '1');"
                  "CREATE TABLE News (id BLOB PRIMARY KEY, seen INT) WITHOUT ROWID;"});
    using namespace corvane::sqlite;
    {
        // The store lives only in this block, so its connection is closed before sqlite3 looks at
        // the file. The failure must not throw out of the constructor.
        StorageSQLite store(Connection::open(file, ReadWrite));
    }
    // Version and columns must both be the old ones: a new version number on an old table would
    // keep a later run from migrating it.
    EXPECT_EQ(support::run({"sqlite3", file, "SELECT value FROM meta WHERE name = 'NewsStorageVersion'"}), "1\n");
    EXPECT_THAT(support::run({"sqlite3", file, ".schema News"}), testing::HasSubstr("seen INT"));
}

} // namespace

namespace {

TEST_F(NewsCenterTest, ReachesQmlAsTheModulesSingleton)
{
    nginx.put("/news.json", "{\"news\": [" + story(first, R"(, "url": "u")") + "]}");
    NewsCenter::create(client.pool(), QString("https://one.test/news.json"));
    NewsCenter::instance()->update();
    QQmlEngine engine;
    // The binding is set up while the fetch may still be running, so the count gets to 1 only if
    // the singleton signals its change to QML.
    const auto item = support::createQml(engine, "import QtQml 2.15\nimport corvane.feedback 1.0\n"
                                                 "QtObject { property int count: NewsCenter.receivedCount\n"
                                                 "property int type: NewsContentAbstractItem.Button }");
    ASSERT_TRUE(support::waitUntil([&] { return item->property("count").toInt() == 1; }));
    EXPECT_EQ(item->property("type").toInt(), 0);
    EXPECT_EQ(support::evaluate(*item, "NewsCenter.news.rowCount()").toInt(), 1);
    EXPECT_EQ(support::evaluate(*item, "typeof Communication.askQuestion").toString(), "function");
    // The global center uses the pool of the fixture's client, so it has to go before the fixture
    // does.
    NewsCenter::release();
}

} // namespace
