/*
 * Runs the center on a real SQLite file and looks at the result from both sides: the lists in the
 * window and the rows, read by the sqlite3 program. The center hands its store calls to another
 * thread and takes the answers as posted events, so a test must settle before it looks at either.
 * A restart is played by detaching the store, clearing the lists and opening the same file again.
 * A wrapper that holds back each call shows what happens while the disk is slow.
 */
#include "CenterTest.h"

#include <Base/core/ApplicationDatabase.h>
#include <Notification/storage/StorageSQLite.h>
#include <corvane/sqlite/Connection.h>

#include <boost/uuid/random_generator.hpp>

#include <QCoreApplication>
#include <QThread>

#include <future>

#include <support/CapturedLog.h>
#include <support/feedback/AnalyticsCollector.h>

using Notification::StorageEntry;
using Notification::StorageSQLite;

namespace {

/// The real store behind a disk that is held until `release`, and that notes each call made on the window's thread.
class HeldStorage : public Notification::Storage
{
public:
    explicit HeldStorage(std::shared_ptr<StorageSQLite> store) : m_store(std::move(store)) {}

private:
    // Notes whether the window's thread is calling, waits for the release, then runs the call on
    // the real store. After the release it passes straight through.
    template <typename Call>
    auto wait(Call call)
    {
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            ++m_onWindowsThread;
        // Bounded, so that a call on the window's thread fails the test instead of holding it for good.
        m_releasedLater.wait_for(std::chrono::seconds(10));
        return call();
    }

public:
    // May be called once, as a promise takes its value a single time.
    void release() { m_released.set_value(); }
    int callsOnTheWindowsThread() const { return m_onWindowsThread; }

    boost::uuids::uuid add(const StorageEntry& entry) override
    {
        return wait([&] { return m_store->add(entry); });
    }
    std::vector<StorageEntry> load() override
    {
        return wait([&] { return m_store->load(); });
    }
    boost::uuids::uuid update(const StorageEntry& entry) override
    {
        return wait([&] { return m_store->update(entry); });
    }
    void remove(const boost::uuids::uuid& id) override
    {
        wait([&] { m_store->remove(id); });
    }
    void clear() override
    {
        wait([&] { m_store->clear(); });
    }
    void migrate(int, int) override {}

private:
    std::shared_ptr<StorageSQLite> m_store;
    std::promise<void> m_released;
    // Must follow the promise it is made from. It is shared, so that several calls can wait on it.
    std::shared_future<void> m_releasedLater = m_released.get_future().share();
    std::atomic<int> m_onWindowsThread = 0;
};

class StorageTest : public CenterTest
{
protected:
    ~StorageTest() override
    {
        // Detaching comes first, so that nothing new is handed to the store while the remaining
        // work is waited for.
        center().setStorage(nullptr);
        settle();
    }

    /// Waits for the store to have done what it was handed, and the center to have taken its answers.
    static void settle()
    {
        ASSERT_TRUE(Base::ApplicationDatabase::waitForClosing(std::chrono::seconds(30)));
        // The answers are posted to this thread and would otherwise lie there until the event loop
        // runs.
        QCoreApplication::sendPostedEvents();
    }

    std::shared_ptr<StorageSQLite> open() const
    {
        using namespace corvane::sqlite;
        return std::make_shared<StorageSQLite>(Connection::open(file, ReadWrite | Create));
    }

    void restart() const
    {
        // The store goes before the clear; with it still attached, the clear could reach the rows
        // that are to survive.
        center().setStorage(nullptr);
        center().clearNotifications(false);
        center().setStorage(open());
        settle();
    }

    // Settles first, so that queued writes are in the file. The output has a line for each row,
    // with "|" between columns.
    std::string sql(const std::string& text) const
    {
        settle();
        return support::run({"sqlite3", file, text});
    }

    const std::string file = support::makeTemporaryFolder() / "app.db";
};

TEST_F(StorageTest, NotificationsSurviveARestartUntilTheyAreRemoved)
{
    // Pushed before there is a store; it is saved once one is set.
    center().pushNotification(titled("early"));
    // On show as the store comes, it is still only of the moment.
    center().pushShortTermNotification("earlier brief");
    center().setStorage(open());
    Data data = titled("Größe");
    data.type = Notification::NotificationType::Error;
    data.description = "<b>why</b>";
    center().pushNotification(std::move(data));
    center().pushShortTermNotification("brief");
    // A minute's difference makes the order after the restart certain, newest first.
    sql("UPDATE Notifications SET timestamp = timestamp - 60 WHERE title = 'early'");
    center().setUnseenNotificationsCount(0);

    restart();
    ASSERT_EQ(fullList(), "Größe early");
    EXPECT_EQ(popUps(), "");
    EXPECT_EQ(center().unseenNotificationsCount(), 0);
    auto& restored = *Notification::notificationOf(center().userNotificationList()->index(0, 0));
    EXPECT_EQ(restored.description(), "<b>why</b>");
    EXPECT_EQ(restored.type(), Notification::NotificationType::Error);

    // Removes the entry from the list and its row from the file, and leaves the other alone.
    emit restored.removeRequested();
    EXPECT_EQ(sql("SELECT title FROM Notifications"), "early\n");
    center().clearNotifications();
    EXPECT_EQ(sql("SELECT title FROM Notifications"), "");
}

TEST_F(StorageTest, AHeldStoreKeepsNoNoticeWaitingAndLosesNone)
{
    center().setStorage(open());
    center().pushNotification(titled("stored"));
    center().pushNotification(titled("older"));
    settle();
    center().setStorage(nullptr);
    // The list is empty again while two rows stay in the file for the held store to load.
    center().clearNotifications(false);

    const auto held = std::make_shared<HeldStorage>(open());
    center().pushNotification(titled("early"));
    center().setStorage(held);
    center().pushNotification(titled("while held"));
    // Removes "while held" before the store could add it; it must turn up neither in the list nor
    // in the table afterwards.
    emit Notification::notificationOf(center().userNotificationList()->index(0, 0))->removeRequested();
    center().pushNotification(titled("late"));

    EXPECT_EQ(popUps(), "late early");
    // The window's thread has gone through all these pushes without calling the store itself.
    EXPECT_EQ(held->callsOnTheWindowsThread(), 0);
    held->release();
    settle();
    EXPECT_EQ(fullList(), "late stored older early");
    EXPECT_EQ(sql("SELECT title FROM Notifications ORDER BY title"), "early\nlate\nolder\nstored\n");
    EXPECT_EQ(held->callsOnTheWindowsThread(), 0);
}

TEST_F(StorageTest, TheOldestOf201IsDropped)
{
    restart();
    center().pushShortTermNotification("brief");
    for (int number = 1; number <= 201; ++number)
        center().pushNotification(titled(QString::number(number)));

    // Adding 0 compares titles as numbers: 200 rows from 2 up mean that "1" was dropped. A stored
    // "brief" would count as 0 and become the minimum.
    EXPECT_EQ(sql("SELECT count(*), min(title + 0) FROM Notifications"), "200|2\n");
    restart();
    EXPECT_EQ(center().userNotificationList()->rowCount(), 200);
}

TEST_F(StorageTest, OldRowsGoAndABadIdCostsNoOthers)
{
    support::AnalyticsCollector collector;
    const support::CapturedLog log;
    // Creates the tables, so that rows can be put in by hand.
    open();
    settle();
    // An id has 16 bytes, so the one of 15 cannot be read. The ages of 8 and 6 days lie on either
    // side of the limit.
    sql("INSERT INTO Notifications (id, title, timestamp) VALUES (randomblob(16), 'old', unixepoch() - 8 * 86400),"
        "(randomblob(15), 'odd', unixepoch()), (randomblob(16), 'kept', unixepoch() - 6 * 86400)");

    restart();
    EXPECT_EQ(fullList(), "kept");
    // The outdated row is deleted, while the unreadable one is skipped and stays in the file.
    EXPECT_EQ(sql("SELECT title FROM Notifications ORDER BY title"), "kept\nodd\n");
    EXPECT_EQ(log.count("invalid object size"), 1u);
    EXPECT_THAT(collector.takeEvents(), testing::ElementsAre("Notification/ClearOutdated/1"));
}

TEST_F(StorageTest, ATableThatCannotBeReadIsLeftAlone)
{
    // A table of the same name without the expected columns: the center goes on in memory and
    // writes nothing to it.
    sql("CREATE TABLE Notifications (id, title); INSERT INTO Notifications VALUES (1, 'precious')");
    restart();
    center().pushNotification(titled("unsaved"));

    EXPECT_EQ(fullList(), "unsaved");
    EXPECT_EQ(sql("SELECT title FROM Notifications"), "precious\n");
}

TEST_F(StorageTest, KeepsTheFormatOfExistingDatabases)
{
    // The description column turns text that looks like a number into one: "042" is loaded as 42,
    // and "3e2" below as 300.
    open()->add({{}, "a", "042", 5, 10});
    // Opening the file again puts the version back to 1.
    sql("UPDATE meta SET value = 2");
    const auto storage = open();
    EXPECT_EQ(sql("SELECT * FROM meta"), "NotificationsStorageVersion|1\n");

    const auto second = boost::uuids::random_generator()();
    EXPECT_EQ(storage->add({second, "B", "text", 0, 0}), second);
    // An update without an id adds a row and returns its id; the next update, given that id,
    // rewrites "draft" in place, so three rows are loaded and not four.
    const auto third = storage->update({{}, "draft", "", 0, 0});
    EXPECT_EQ(storage->update({third, "b", "3e2", 0, 0}), third);

    std::string loaded;
    for (const StorageEntry& entry : storage->load())
        loaded += entry.title + "=" + entry.description + " ";
    EXPECT_EQ(loaded, "b=300 a=42 B=text ");
}

} // namespace
