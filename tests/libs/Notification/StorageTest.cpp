#include "CenterTest.h"

#include <Notification/storage/StorageSQLite.h>
#include <corvane/sqlite/Connection.h>

#include <support/CapturedLog.h>
#include <support/feedback/AnalyticsCollector.h>

using Notification::StorageEntry;
using Notification::StorageSQLite;

namespace {

class StorageTest : public CenterTest
{
protected:
    ~StorageTest() override { center().setStorage(nullptr); }

    std::shared_ptr<StorageSQLite> open() const
    {
        using namespace corvane::sqlite;
        return std::make_shared<StorageSQLite>(Connection::open(file, ReadWrite | Create));
    }

    void restart() const
    {
        center().setStorage(nullptr);
        center().clearNotifications(false);
        center().setStorage(open());
    }

    std::string sql(const std::string& text) const { return support::run({"sqlite3", file, text}); }

    const std::string file = support::makeTemporaryFolder() / "app.db";
};

TEST_F(StorageTest, NotificationsSurviveARestartUntilTheyAreRemoved)
{
    center().pushNotification(titled("early"));
    center().setStorage(open());
    Data data = titled("Größe");
    data.type = Notification::NotificationType::Error;
    data.description = "<b>why</b>";
    center().pushNotification(std::move(data));
    center().pushShortTermNotification("brief");
    sql("UPDATE Notifications SET timestamp = timestamp - 60 WHERE title = 'early'");
    center().setUnseenNotificationsCount(0);

    restart();
    ASSERT_EQ(fullList(), "Größe early");
    EXPECT_EQ(popUps(), "");
    EXPECT_EQ(center().unseenNotificationsCount(), 0);
    auto& restored = *Notification::notificationOf(center().userNotificationList()->index(0, 0));
    EXPECT_EQ(restored.description(), "<b>why</b>");
    EXPECT_EQ(restored.type(), Notification::NotificationType::Error);

    emit restored.removeRequested();
    EXPECT_EQ(sql("SELECT title FROM Notifications"), "early\n");
    center().clearNotifications();
    EXPECT_EQ(sql("SELECT title FROM Notifications"), "");
}

TEST_F(StorageTest, TheOldestOf201IsDropped)
{
    restart();
    center().pushShortTermNotification("brief");
    for (int number = 1; number <= 201; ++number)
        center().pushNotification(titled(QString::number(number)));

    EXPECT_EQ(sql("SELECT count(*), min(title + 0) FROM Notifications"), "200|2\n");
    restart();
    EXPECT_EQ(center().userNotificationList()->rowCount(), 200);
}

TEST_F(StorageTest, OldRowsGoAndABadIdCostsNoOthers)
{
    support::AnalyticsCollector collector;
    const support::CapturedLog log;
    open();
    sql("INSERT INTO Notifications (id, title, timestamp) VALUES (randomblob(16), 'old', unixepoch() - 8 * 86400),"
        "(randomblob(15), 'odd', unixepoch()), (randomblob(16), 'kept', unixepoch() - 6 * 86400)");

    restart();
    EXPECT_EQ(fullList(), "kept");
    EXPECT_EQ(sql("SELECT title FROM Notifications ORDER BY title"), "kept\nodd\n");
    EXPECT_EQ(log.count("invalid object size"), 1u);
    EXPECT_THAT(collector.takeEvents(), testing::ElementsAre("Notification/ClearOutdated/1"));
}

TEST_F(StorageTest, ATableThatCannotBeReadIsLeftAlone)
{
    sql("CREATE TABLE Notifications (id, title); INSERT INTO Notifications VALUES (1, 'precious')");
    restart();
    center().pushNotification(titled("unsaved"));

    EXPECT_EQ(fullList(), "unsaved");
    EXPECT_EQ(sql("SELECT title FROM Notifications"), "precious\n");
}

TEST_F(StorageTest, KeepsTheFormatOfExistingDatabases)
{
    const auto first = open()->add({{}, "a", "042", 5, 10});
    sql("UPDATE meta SET value = 2");
    const auto storage = open();
    EXPECT_EQ(sql("SELECT * FROM meta"), "NotificationsStorageVersion|1\n");

    EXPECT_NE(storage->add({first, "B", "text", 0, 0}), first);
    const auto third = storage->update({{}, "draft", "", 0, 0});
    EXPECT_EQ(storage->update({third, "b", "3e2", 0, 0}), third);

    std::string loaded;
    for (const StorageEntry& entry : storage->load())
        loaded += entry.title + "=" + entry.description + " ";
    EXPECT_EQ(loaded, "b=300 a=42 B=text ");
}

} // namespace
