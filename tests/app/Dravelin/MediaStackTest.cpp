#include "MainFixture.h"

#include <Base/core/SettingsWriter.h>
#include <Base/notify/NotifyListModel.h>
#include <Dravelin/stacks/MediaItem.h>
#include <SubscriptionDownloader/stacks/MediaItem.h>
#include <support/Files.h>
#include <support/LibraryHolders.h>
#include <support/Process.h>
#include <support/SilentResolver.h>
#include <support/StalledMount.h>
#include <support/qt/Printers.h>
#include <support/qt/TimerLateness.h>

#include <QSignalSpy>

#include <boost/algorithm/string/replace.hpp>

#include <set>

namespace {

using namespace test;
using Dravelin::ViewModel::MediaStack;
using Dravelin::ViewModel::MediaStackListViewModel;

class MediaStackTest : public MainFixture
{
protected:
    // The highest intensity has no pause between the runs of two stacks.
    MediaStackTest() { QSettings().setValue("Settings/interactionIntensity", 2); }

    /// Adds the stack and waits for the end of its first run, however long it takes while the site is asked on.
    MediaStack& added(const QString& name, Dravelin::StackTypeEnum::Type type)
    {
        EXPECT_TRUE(m_main->stackListViewModel()->addByNameAndType(name, type, "test"));
        MediaStack& stack = firstStack();
        EXPECT_TRUE(finished(stack, {MediaStack::DoneState, MediaStack::ErrorState}));
        return stack;
    }

    /// Whether the run of `stack` ends in one of `states`, waited for for as long as it asks the site for more.
    [[nodiscard]] bool finished(const MediaStack& stack, std::initializer_list<MediaStack::State> states) const
    {
        return support::waitWhileProgressing([&] { return std::ranges::find(states, stack.state()) != states.end(); },
                                             [&] { return m_site.requestCount(); });
    }

    MediaStack& firstStack()
    {
        auto* stack =
            static_cast<MediaStack*>(MediaStackListViewModel::stackAt(m_main->stackListViewModel()->listFilter(), 0));
        EXPECT_TRUE(stack);
        return *stack;
    }

    /// The first item of the stack's list that is no still picture; null if there is none.
    static SubscriptionDownloader::ViewModel::MediaItem* firstClip(MediaStack& stack)
    {
        using SubscriptionDownloader::ViewModel::MediaItem;
        const QAbstractItemModel& list = *stack.mediaList();
        for (int row = 0; row < list.rowCount(); ++row) {
            auto* const item = list.index(row, 0).data(list.roleNames().key("object")).value<MediaItem*>();
            if (item && !item->image())
                return item;
        }
        return nullptr;
    }

    /// A clip as it was saved: the item, its file and the bytes in it.
    struct SavedClip
    {
        SubscriptionDownloader::ViewModel::MediaItem* item = nullptr;
        std::filesystem::path file;
        std::string saved;
    };

    /// Starts with the stack of "ana" saved, and gives the first of its clips; with no item if it has none.
    SavedClip firstSavedClip()
    {
        start();
        SavedClip clip{firstClip(added("ana", Dravelin::StackTypeEnum::User))};
        if (clip.item) {
            clip.file = clip.item->filePath().toStdString();
            clip.saved = support::readFile(clip.file);
        }
        return clip;
    }

    /// The posting times of the posts in a stack's list, as it shows them.
    static std::vector<qint64> shownPostingTimes(MediaStack& stack)
    {
        using Dravelin::ViewModel::MediaItem;
        std::vector<qint64> times;
        const QAbstractItemModel& list = *stack.mediaList();
        for (int row = 0; row < list.rowCount(); ++row) {
            const auto* item =
                qobject_cast<MediaItem*>(list.index(row, 0).data(Base::NotifyListModel::ObjectRole).value<QObject*>());
            if (item && item->mediaType() != MediaItem::AvatarType)
                times.push_back(item->postingTimeStamp().toSecsSinceEpoch());
        }
        return times;
    }
};

TEST_F(MediaStackTest, aSourceThatDoesNotExistIsToldOnceWithItsDecoratedName)
{
    start();
    MediaStack& stack = added("ghost", Dravelin::StackTypeEnum::User);

    // The site answers that it has no such account.
    EXPECT_EQ(stack.state(), MediaStack::ErrorState);
    EXPECT_EQ(stack.error(), MediaStack::InvalidUserError);
    const QStringList told = descriptions().filter("@ghost");
    ASSERT_EQ(told.size(), 1) << descriptions().join('\n').toStdString();
    EXPECT_EQ(told.front(),
              "Can\u2019t download content from @ghost because the account or the hashtag doesn\u2019t exist.");

    // A name that no account can have is refused by the core before it asks the site.
    MediaStack& misnamed = added("no such name!", Dravelin::StackTypeEnum::User);
    EXPECT_EQ(misnamed.error(), MediaStack::InvalidUserError);
    EXPECT_EQ(descriptions().value(0), "Can\u2019t download content from @no such name! because the account or the "
                                       "hashtag doesn\u2019t exist.");

    m_main->settingsViewModel()->setDownloadErrorNotificationsEnabled(false);
    added("ghost2", Dravelin::StackTypeEnum::Hashtag);
    EXPECT_THAT(descriptions().filter("ghost2"), testing::IsEmpty());
}

TEST_F(MediaStackTest, anAccountIsReceivedWithItsSummaryAndUnwatchedItems)
{
    start();
    int alerts = 0;
    QObject::connect(m_main.get(), &Main::alertTriggered, [&] { ++alerts; });
    MediaStack& stack = added("ana", Dravelin::StackTypeEnum::User);

    // The user started it, so the window asks for attention, and the notice counts the posts, not the avatar.
    EXPECT_EQ(alerts, 1);
    EXPECT_THAT(descriptions(), testing::Contains(QString("1 post(s) downloaded: @ana")));

    EXPECT_EQ(stack.state(), MediaStack::DoneState);
    EXPECT_EQ(stack.filterString(), "feed");
    EXPECT_EQ(stack.feedCount(), 1);
    // The badge counts what the summary counts: the post, not the avatar.
    EXPECT_EQ(stack.unwatchedCount(), 1);
    EXPECT_FALSE(stack.profilePic().isEmpty());
    stack.resetUnwatchedCount();
    EXPECT_EQ(stack.unwatchedCount(), 0);

    const QString exported = QDir::homePath() + "/ana.csv";
    ASSERT_TRUE(stack.exportStackMedia(exported));
    QFile file(exported);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_THAT(file.readAll().toStdString(), testing::HasSubstr(",\"a \"\"quoted\"\" clip\","));
    EXPECT_FALSE(stack.exportStackMedia(QDir::homePath() + "/no/such/folder/ana.csv"));
}

TEST_F(MediaStackTest, aRunPausedBeforeItsEndIsShownPausedAndNeverToldAsComplete)
{
    m_site.change(
        [](site::World& world) { world.accounts.push_back({.name = "bea", .posts = site::makePosts("bea", 30)}); });
    start();
    MediaStackListViewModel& list = *m_main->stackListViewModel();
    ASSERT_TRUE(list.addByNameAndType("bea", Dravelin::StackTypeEnum::User, "test"));
    MediaStack& stack = firstStack();
    // Pause All, as Ctrl+P gives it, as soon as the first post is saved (the avatar comes before it): 29 are still to
    // come.
    QObject::connect(&stack, &MediaStack::mediaLoaded, &m_receiver, [&, paused = false]() mutable {
        if (stack.feedCount() > 0 && !std::exchange(paused, true))
            list.stopStacks(/*soft=*/false);
    });
    ASSERT_TRUE(finished(stack, {MediaStack::DoneState, MediaStack::ErrorState}));

    EXPECT_EQ(stack.state(), MediaStack::DoneState);
    EXPECT_TRUE(stack.paused());
    const int savedBeforeThePause = stack.feedCount();
    EXPECT_GT(savedBeforeThePause, 0);
    EXPECT_LT(savedBeforeThePause, 30);
    EXPECT_THAT(titles(), testing::Not(testing::Contains(QString("Download is complete"))));
    EXPECT_EQ(list.updatingStacksCount(), 0);

    // Updated again, it goes on to the end, and the notice counts what this run saved.
    stack.update();
    EXPECT_FALSE(stack.paused()) << "a running stack still said that it was paused";
    ASSERT_TRUE(finished(stack, {MediaStack::DoneState, MediaStack::ErrorState}));
    EXPECT_FALSE(stack.paused());
    EXPECT_EQ(stack.feedCount(), 30);
    EXPECT_THAT(titles(), testing::Contains(QString("Download is complete")));
    EXPECT_THAT(descriptions(),
                testing::Contains(QString("%1 post(s) downloaded: @bea").arg(30 - savedBeforeThePause)));
}

TEST_F(MediaStackTest, aVideoHostThatGivesNoAnswerIsShownAsTheNetworkError)
{
    m_site.change(
        [](site::World& world) { world.accounts.push_back({.name = "bea", .posts = site::makePosts("bea", 2)}); });
    // six.test leads to ::1, where nothing listens: every connection to the files' host is refused.
    const std::string live = std::string("https://") + site::mediaHost + "/v/";
    m_site.tamper([live](const site::Request& request, site::Response& response) {
        if (request.path() == "/api/post/item_list/")
            boost::replace_all(response.body, live, "https://six.test/v/");
    });
    start();
    MediaStack& stack = added("bea", Dravelin::StackTypeEnum::User);

    EXPECT_EQ(stack.state(), MediaStack::ErrorState);
    EXPECT_EQ(stack.error(), MediaStack::NetworkError);
}

TEST_F(MediaStackTest, aVideoHostWhoseNameCannotBeLookedUpIsShownAndToldAsSuch)
{
    m_site.change(
        [](site::World& world) { world.accounts.push_back({.name = "bea", .posts = site::makePosts("bea", 2)}); });
    // The name server answers for the service's pages, and refuses the host of its files.
    const support::SilentResolver resolver({.refused = {site::mediaHost}});
    start();
    MediaStack& stack = added("bea", Dravelin::StackTypeEnum::User);

    EXPECT_EQ(stack.state(), MediaStack::ErrorState);
    EXPECT_EQ(stack.error(), MediaStack::HostLookupError);
    EXPECT_THAT(descriptions(), testing::Contains(QString("Failed to download clips from @bea: the name of their "
                                                          "server could not be looked up. Check your Internet "
                                                          "connection and try again.")));
}

TEST_F(MediaStackTest, theNewBadgeAndTheSummaryCountTheSamePostsAfterAFailingOneAndARestart)
{
    m_site.change([](site::World& world) {
        site::Posts& posts = world.accounts[0].posts;
        posts = site::makePosts("ana", 3, 7002);
        posts[1].videoFails = true;
    });
    start();
    const MediaStack& stack = added("ana", Dravelin::StackTypeEnum::User);
    EXPECT_EQ(stack.feedCount(), 2);
    EXPECT_EQ(stack.unwatchedCount(), 2);

    m_main.reset();
    start();
    const auto* restored =
        static_cast<MediaStack*>(MediaStackListViewModel::stackAt(m_main->stackListViewModel()->listFilter(), 0));
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->feedCount(), 2);
    EXPECT_EQ(restored->unwatchedCount(), 2);
}

TEST_F(MediaStackTest, aRestoredStackCountsItsRunsNewPostsOnTopOfTheUnwatchedOnesThatItHeld)
{
    m_site.change([](site::World& world) { world.accounts[0].posts = site::makePosts("ana", 2, 7002); });
    start();
    MediaStack& stack = added("ana", Dravelin::StackTypeEnum::User);
    stack.resetUnwatchedCount();
    m_site.change([](site::World& world) { world.accounts[0].posts = site::makePosts("ana", 3, 7002); });
    stack.update();
    ASSERT_TRUE(finished(stack, {MediaStack::DoneState}));
    ASSERT_EQ(stack.unwatchedCount(), 1);

    // The restored stack is not asked for its badge before its run brings two more posts.
    m_main.reset();
    start();
    m_site.change([](site::World& world) { world.accounts[0].posts = site::makePosts("ana", 5, 7002); });
    MediaStack& restored = firstStack();
    restored.update();
    ASSERT_TRUE(finished(restored, {MediaStack::DoneState}));
    EXPECT_EQ(restored.feedCount(), 5);
    EXPECT_EQ(restored.unwatchedCount(), 3);

    m_main.reset();
    start();
    EXPECT_EQ(firstStack().unwatchedCount(), 3);
}

TEST_F(MediaStackTest, aRestoredStackListsEachPostOnceInOrderWhenARunBringsMoreWhetherItsListWasShownOrNot)
{
    int count = 3;
    const auto publish = [&] {
        const site::Posts posts = site::makePosts("ana", count, 7002);
        m_site.change([&](site::World& world) { world.accounts[0].posts = posts; });
        std::vector<qint64> times;
        for (const site::Post& post : posts)
            times.push_back(post.createTime);
        return times;
    };
    publish();
    start();
    added("ana", Dravelin::StackTypeEnum::User);

    for (const bool shownBefore : {false, true}) {
        SCOPED_TRACE(shownBefore ? "its list shown before the run" : "its list not shown before the run");
        m_main.reset();
        start();
        MediaStack& restored = firstStack();
        if (shownBefore) {
            ASSERT_EQ(shownPostingTimes(restored).size(), std::size_t(count));
        }
        count += 2;
        const std::vector<qint64> newestFirst = publish();
        restored.update();
        ASSERT_TRUE(finished(restored, {MediaStack::DoneState}));
        EXPECT_EQ(shownPostingTimes(restored), newestFirst);
        EXPECT_EQ(restored.feedCount(), count);
        // The posts and the avatar, each once.
        std::set<std::string> ids;
        for (int row = 0; row < restored.items().rowCount(); ++row)
            EXPECT_TRUE(ids.insert(restored.items().media(row)->id()).second) << "listed twice: " << row;
        EXPECT_EQ(ids.size(), std::size_t(count + 1));
    }
}

TEST_F(MediaStackTest, aNewPostIsAnnouncedOnceHoweverManyRunsTheStackHasMadeBefore)
{
    m_site.change([](site::World& world) { world.accounts[0].posts = site::makePosts("ana", 1, 7002); });
    start();
    MediaStack& stack = added("ana", Dravelin::StackTypeEnum::User);
    // Runs that bring nothing new, as most rounds of the daily update do.
    for (int run = 0; run < 3; ++run) {
        stack.update();
        ASSERT_TRUE(finished(stack, {MediaStack::DoneState})) << run;
    }
    QSignalSpy inserted(&stack.items(), &QAbstractItemModel::rowsInserted);
    QSignalSpy counted(&stack, &MediaStack::mediaCountChanged);
    m_site.change([](site::World& world) { world.accounts[0].posts = site::makePosts("ana", 2, 7002); });
    stack.update();
    ASSERT_TRUE(finished(stack, {MediaStack::DoneState}));
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(counted.count(), inserted.count()) << "each run that the stack had made announced the count again";
}

TEST_F(MediaStackTest, aStacksPostsKeepTheirOrderAcrossARestartAndTakeTheOrderThatWasOnceSharedByAll)
{
    m_site.change([](site::World& world) { world.accounts[0].posts = site::makePosts("ana", 3, 7002); });
    start();
    MediaStack& stack = added("ana", Dravelin::StackTypeEnum::User);
    ASSERT_EQ(shownPostingTimes(stack).size(), 3u);
    EXPECT_TRUE(std::ranges::is_sorted(shownPostingTimes(stack), std::greater{})) << "the newest first";
    stack.mediaFilter().setSortOrder(Qt::AscendingOrder);
    EXPECT_TRUE(std::ranges::is_sorted(shownPostingTimes(stack)));

    m_main.reset();
    start();
    EXPECT_EQ(firstStack().mediaFilter().sortOrder(), Qt::AscendingOrder);
    const std::vector<qint64> restored = shownPostingTimes(firstStack());
    EXPECT_EQ(restored.size(), 3u);
    EXPECT_TRUE(std::ranges::is_sorted(restored));

    // An earlier version kept one order for the posts of every stack in the settings.
    m_main.reset();
    Base::SettingsWriter::waitForWrites();
    QSettings().setValue("Settings/mediaSortIndex", 0);
    start();
    const std::vector<qint64> migrated = shownPostingTimes(firstStack());
    EXPECT_EQ(migrated.size(), 3u);
    EXPECT_TRUE(std::ranges::is_sorted(migrated, std::greater{}));
    Base::SettingsWriter::waitForWrites();
    EXPECT_FALSE(QSettings().contains("Settings/mediaSortIndex"));
}

TEST_F(MediaStackTest, aLastUpdateInTheFutureIsDueAndARecentOneIsNot)
{
    m_site.change([](site::World& world) {
        int firstId = 8001;
        for (const char* name : {"bob", "cyd", "dee"})
            world.accounts.push_back({.name = name, .posts = site::makePosts(name, 1, firstId++)});
    });
    start();
    for (const QString name : {"ana", "bob", "cyd", "dee"})
        added(name, Dravelin::StackTypeEnum::User);
    m_main.reset();
    // The clock has been set back a year since ana's last update; bob's was a minute ago, cyd's run never ended, and
    // dee's was two days ago, beyond the daily period.
    const std::string library = QDir::homePath().toStdString() + "/Videos/Pelmora/data.sqlite";
    support::run({"sqlite3", library,
                  "UPDATE Subscriptions SET lastUpdateDate = CASE name WHEN 'cyd' THEN 0 ELSE "
                  "CAST(strftime('%s', 'now') AS INT) + "
                  "(CASE name WHEN 'ana' THEN 365 * 86400 WHEN 'dee' THEN -2 * 86400 ELSE -60 END) END"});

    // No update at the start, so that the list alone decides which stacks are due.
    QSettings().setValue("Settings/autoUpdateTypeIndex", 0);
    start();
    auto& list = *m_main->stackListViewModel();
    EXPECT_TRUE(list.updateDueStacks());
    for (const auto& [name, due] :
         {std::pair("ana", true), std::pair("bob", false), std::pair("cyd", true), std::pair("dee", true)}) {
        const auto* stack = static_cast<MediaStack*>(
            MediaStackListViewModel::stackAt(list.listFilter(), list.findStackByNameWithFeed(name)));
        ASSERT_TRUE(stack) << name;
        EXPECT_EQ(stack->isRunning(), due) << name;
    }
}

TEST_F(MediaStackTest, aStackWhoseSettingsCannotBeReadDoesNotRunUntilTheyAreSetAgain)
{
    start();
    added("ana", Dravelin::StackTypeEnum::User);
    m_main.reset();
    const std::string library = QDir::homePath().toStdString() + "/Videos/Pelmora/data.sqlite";
    support::run({"sqlite3", library, "UPDATE SubscriptionsDownloadSettings SET subscriptionDatabaseId = x'0102'"});

    start();
    auto* stack =
        static_cast<MediaStack*>(MediaStackListViewModel::stackAt(m_main->stackListViewModel()->listFilter(), 0));
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->state(), MediaStack::ErrorState);
    EXPECT_EQ(stack->error(), MediaStack::SettingsUnreadableError);
    m_site.forgetRequests();
    stack->update();
    EXPECT_EQ(stack->state(), MediaStack::ErrorState);
    EXPECT_THAT(m_site.requests("/@ana"), testing::IsEmpty());

    Dravelin::ViewModel::SearchFilters& filters = *m_main->filtersViewModel();
    filters.setDateFrom(QDate(2023, 11, 1));
    stack->setSettingsAgain(&filters);
    EXPECT_TRUE(support::waitUntil([&] { return stack->state() == MediaStack::DoneState; }));
    EXPECT_EQ(stack->error(), MediaStack::NoError);
    EXPECT_EQ(stack->filterString(), "feed \u2219 after 2023-11-01");
    m_main.reset();
    EXPECT_EQ(support::run({"sqlite3", library,
                            "SELECT count(*), hex(subscriptionDatabaseId) != '0102' FROM "
                            "SubscriptionsDownloadSettings"}),
              "1|1\n");
}

TEST_F(MediaStackTest, aRunWhoseFolderTakesNoFileStopsAndNamesTheFolderAndTheCause)
{
    m_site.change(
        [](site::World& world) { world.accounts.push_back({.name = "cid", .posts = site::makePosts("cid", 2)}); });
    start();
    MediaStack& stack = added("cid", Dravelin::StackTypeEnum::User);
    ASSERT_EQ(stack.state(), MediaStack::DoneState);
    const std::filesystem::path folder = stack.folder().toStdString();
    ASSERT_TRUE(std::filesystem::is_directory(folder));

    const struct
    {
        const char* fault;
        std::function<support::Hold()> make;
        QString description;
    } cases[] = {
        {"read-only", [&] { return support::readOnlyMount(folder); },
         "No file can be saved in " + stack.folder() + ": read-only file system."},
        {"moved",
         [&] {
             std::filesystem::rename(folder, folder.string() + " moved");
             return support::Hold();
         },
         "The folder " + stack.folder() + " is gone. Nothing more is saved in it until it is back."},
    };
    int posts = 2;
    for (const auto& [fault, make, description] : cases) {
        SCOPED_TRACE(fault);
        posts += 4;
        m_site.change([&](site::World& world) { world.accounts.back().posts = site::makePosts("cid", posts); });
        Notification::Center::instance()->closeNotification(MediaStack::errorNotificationId());
        // The folder leaves as the run's first file is on its way.
        support::Hold held;
        m_site.tamper([&, left = false](const site::Request& request, site::Response&) mutable {
            if (request.host() == site::mediaHost && !std::exchange(left, true))
                held = make();
        });
        const int before = stack.feedCount();
        stack.update();
        ASSERT_TRUE(support::waitUntil([&] { return stack.state() == MediaStack::ErrorState; }));
        m_site.tamper({});
        EXPECT_EQ(stack.error(), MediaStack::DownloadDirectoryCreationError);
        EXPECT_TRUE(support::waitUntil([&] { return descriptions().contains(description); }))
            << descriptions().join("\n").toStdString();
        EXPECT_LE(stack.feedCount(), before + 1) << "the run went on";
    }
    EXPECT_FALSE(std::filesystem::exists(folder)) << "the folder that went was made again";
}

TEST_F(MediaStackTest, aFileWhereTheCoversFolderGoesIsNamedAsTheCause)
{
    start();
    MediaStack& stack = added("ana", Dravelin::StackTypeEnum::User);
    ASSERT_EQ(stack.state(), MediaStack::DoneState);
    const std::filesystem::path covers = stack.folder().toStdString() + "/cover";
    ASSERT_TRUE(std::filesystem::is_directory(covers));
    std::filesystem::remove_all(covers);
    support::writeFile(covers, "my notes\n");

    Notification::Center::instance()->closeNotification(MediaStack::errorNotificationId());
    stack.update();
    ASSERT_TRUE(support::waitUntil([&] { return stack.state() == MediaStack::ErrorState; }));
    EXPECT_EQ(stack.error(), MediaStack::DownloadDirectoryCreationError);
    const QString description = QString::fromStdString(covers.string()) +
                                " is a file, where the folder for the covers of the downloads should be.";
    EXPECT_TRUE(support::waitUntil([&] { return descriptions().contains(description); }))
        << descriptions().join("\n").toStdString();
    EXPECT_EQ(support::readFile(covers), "my notes\n") << "the file in the way was touched";
}

TEST_F(MediaStackTest, aClipThatNoProgramOnTheDesktopOpensOrShowsIsSaidSo)
{
    using SubscriptionDownloader::ViewModel::MediaItem;
    start();
    MediaStack& stack = added("ana", Dravelin::StackTypeEnum::User);
    MediaItem* const clip = firstClip(stack);
    ASSERT_TRUE(clip);

    // This desktop has no video player, as a fresh system may not.
    const QSignalSpy failed(clip, &MediaItem::openFailed);
    clip->view();
    EXPECT_TRUE(support::waitUntil([&] { return failed.size() == 1; }));
    EXPECT_FALSE(clip->unwatched());
    // Nor a file manager, to show the file in its folder.
    const QSignalSpy notShown(clip, &MediaItem::showFailed);
    clip->show();
    EXPECT_TRUE(support::waitUntil([&] { return notShown.size() == 1; }));

    // A file that is no longer there is told as gone when it is to be shown, whatever the desktop has. Showing it
    // fetches nothing: the user may have deleted it on purpose.
    ASSERT_TRUE(QFile::remove(clip->filePath()));
    const QSignalSpy gone(clip, &MediaItem::fileGone);
    m_site.forgetRequests();
    clip->show();
    ASSERT_TRUE(support::waitUntil([&] { return gone.size() == 1; }));
    EXPECT_FALSE(gone.at(0).at(0).toBool());
    EXPECT_EQ(failed.size(), 1);
    EXPECT_EQ(notShown.size(), 1);
    EXPECT_THAT(m_site.requests(), testing::IsEmpty());
}

TEST_F(MediaStackTest, aSubscriptionsPostOpenedWhoseFileHasGoneIsFetchedAgainIntoItsPlace)
{
    using SubscriptionDownloader::ViewModel::MediaItem;
    const auto [clip, file, saved] = firstSavedClip();
    ASSERT_TRUE(clip);
    ASSERT_FALSE(saved.empty());
    const QString name = QString::fromStdString(file.filename().string());

    const struct
    {
        const char* change;
        std::function<void()> make;
    } cases[] = {
        {"removed", [&] { std::filesystem::remove(file); }},
        {"cut short", [&] { std::filesystem::resize_file(file, saved.size() / 2); }},
    };
    int fetched = 0;
    for (const auto& [change, make] : cases) {
        SCOPED_TRACE(change);
        make();
        const QSignalSpy gone(clip, &MediaItem::fileGone);
        clip->view();
        ASSERT_TRUE(support::waitUntil([&] { return gone.size() == 1; }));
        EXPECT_TRUE(gone.at(0).at(0).toBool()) << "not fetched again";
        // Told as done only once its bytes are whole in their place.
        ASSERT_TRUE(support::waitUntil([&] {
            return descriptions().count(name + " has been downloaded again.") == fetched + 1;
        })) << descriptions().join('\n').toStdString();
        ++fetched;
        EXPECT_EQ(support::readFile(file), saved);
    }

    // A video that the site has lost since stays gone, with no part of it left, and the user is told why.
    m_site.tamper([](const site::Request& request, site::Response& response) {
        if (request.path().ends_with(".mp4"))
            response = {.status = 500, .body = "broken"};
    });
    std::filesystem::remove(file);
    clip->view();
    EXPECT_TRUE(support::waitUntil([&] {
        return descriptions().contains(name + " couldn\u2019t be downloaded again: its media data couldn\u2019t be "
                                              "retrieved.");
    })) << descriptions().join('\n').toStdString();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_THAT(support::listFiles(file.parent_path()), testing::Each(testing::Not(testing::EndsWith(".part"))));

    // A server whose name cannot be looked up is named as such.
    m_site.tamper({});
    {
        const support::SilentResolver resolver({.refused = {site::mediaHost}});
        clip->view();
        EXPECT_TRUE(support::waitUntil([&] {
            return descriptions().contains(name + " couldn\u2019t be downloaded again: the name of its server could "
                                                  "not be looked up. Check your Internet connection and try again.");
        })) << descriptions().join('\n').toStdString();
    }

    // A folder that takes no file is named, with the cause.
    const support::Hold readOnly = support::readOnlyMount(file.parent_path());
    clip->view();
    EXPECT_TRUE(support::waitUntil([&] {
        return descriptions().contains("No file can be saved in " + QString::fromStdString(file.parent_path()) +
                                       ": read-only file system.");
    })) << descriptions().join('\n').toStdString();
}

TEST_F(MediaStackTest, aPostOnAShareThatAnswersNothingHoldsTheWindowNeitherWhenOpenedNorWhenShownNorForItsSize)
{
    using SubscriptionDownloader::ViewModel::MediaItem;
    const auto [clip, file, saved] = firstSavedClip();
    ASSERT_TRUE(clip);
    // Its folder becomes a share that has stopped answering: not even the file's size comes.
    support::StalledMount share(file.parent_path(), file.filename().string(), saved.size());
    share.holdStatus();
    const support::TimerLateness lateness;
    const QSignalSpy gone(clip, &MediaItem::fileGone);
    ASSERT_TRUE(share.returnsWhileLooksAreHeld([&] {
        // Its size, as the views read it, is not known till the share answers.
        EXPECT_EQ(clip->fileSize(), "");
        clip->view();
        clip->show();
        EXPECT_TRUE(support::waitUntil([&] { return share.heldLooks() > 0; })) << "the file was never looked at";
    })) << "the window's thread waited for the share";
    EXPECT_LT(lateness.longest(), std::chrono::seconds(1));
    EXPECT_TRUE(gone.isEmpty());
}

TEST_F(MediaStackTest, aPostFetchedAgainTellsTheViewsOfItsFileOnceItIsWholeInItsPlace)
{
    using SubscriptionDownloader::ViewModel::MediaItem;
    const auto [clip, file, saved] = firstSavedClip();
    ASSERT_TRUE(clip);
    // The size is looked at off the window's thread, and told when found.
    const auto sizeRead = [&] {
        const QSignalSpy told(clip, &MediaItem::fileSizeChanged);
        if (const QString size = clip->fileSize(); !size.isEmpty())
            return size;
        EXPECT_TRUE(support::waitUntil([&] { return !told.empty(); })) << "the size was never told";
        return clip->fileSize();
    };
    const QString size = sizeRead();
    EXPECT_FALSE(size.isEmpty());
    const QString cover = clip->thumbnail();
    const std::filesystem::path coverFile = QUrl(cover).toLocalFile().toStdString();
    ASSERT_TRUE(std::filesystem::exists(coverFile)) << cover.toStdString();

    // Each of what the views show of the file is read again when the item says so.
    for (const char* name : {"fileSize", "thumbnail", "imagePath"}) {
        const QMetaObject& type = *clip->metaObject();
        EXPECT_TRUE(type.property(type.indexOfProperty(name)).hasNotifySignal()) << name << " is read only once";
    }
    struct Shown
    {
        QString thumbnail;
        bool whole = false;
    };
    std::vector<Shown> shown;
    QObject::connect(clip, &MediaItem::fileChanged, clip, [&] {
        shown.push_back({clip->thumbnail(), support::readFile(file) == saved && std::filesystem::exists(coverFile)});
    });

    std::filesystem::resize_file(file, saved.size() / 2);
    std::filesystem::remove(coverFile);
    clip->view();
    const QString name = QString::fromStdString(file.filename().string());
    ASSERT_TRUE(support::waitUntil([&] { return descriptions().contains(name + " has been downloaded again."); }))
        << descriptions().join('\n').toStdString();
    ASSERT_GE(shown.size(), 2u);
    // The view reads again a picture that it failed to open only once its name has changed.
    EXPECT_EQ(shown.front().thumbnail, "");
    EXPECT_EQ(sizeRead(), size);
    EXPECT_EQ(shown.back().thumbnail, cover);
    EXPECT_TRUE(shown.back().whole) << "told before its files were whole";
}

TEST_F(MediaStackTest, eachKindOfItemTellsHowItsGoneFileIsHadAgain)
{
    using Dravelin::ViewModel::MediaItem;
    start();
    paste(m_post.link());
    ASSERT_TRUE(support::waitUntil([&] { return singleStack().state() == SingleMediaStack::DoneState; }));
    ASSERT_TRUE(singleStack().currentMediaItem());
    EXPECT_EQ(singleStack().currentMediaItem()->recovery(), MediaItem::PasteLinkRecovery);

    // A subscription's posts are fetched again when opened; its avatar has no post to be fetched from.
    MediaStack& stack = added("ana", Dravelin::StackTypeEnum::User);
    int avatars = 0;
    for (int row = 0; row < stack.items().rowCount(); ++row) {
        const QSharedPointer<MediaItem> item = stack.items().item(row);
        const bool avatar = item->mediaType() == MediaItem::AvatarType;
        avatars += avatar;
        EXPECT_EQ(item->recovery(), avatar ? MediaItem::NoRecovery : MediaItem::OpenRecovery)
            << item->filePath().toStdString();
    }
    EXPECT_EQ(avatars, 1);
}

TEST_F(MediaStackTest, aLargeAccountStopsAtItsPartLimitUntilTheUserAsksForAll)
{
    site::Posts posts = site::makePosts("big", 1050);
    for (site::Post& post : posts)
        post.videoSize = 100;
    m_site.change([&](site::World& world) {
        world.accounts.push_back({.name = "big", .posts = posts});
        world.pageSize = 50;
    });
    start();
    MediaStack& stack = added("big", Dravelin::StackTypeEnum::User);

    EXPECT_EQ(stack.state(), MediaStack::DoneState);
    EXPECT_TRUE(stack.limited());
    EXPECT_EQ(stack.feedCount(), 1000);
    EXPECT_THAT(descriptions(), testing::Contains(QString("@big has too many items.")));

    stack.downloadAll();
    ASSERT_TRUE(finished(stack, {MediaStack::DoneState}));
    EXPECT_FALSE(stack.limited());
    EXPECT_EQ(stack.feedCount(), 1050);

    // "Download All" changed the stack's settings, but it is still the stack of this account.
    EXPECT_FALSE(m_main->stackListViewModel()->addByNameWithDefaultFilter("big", "test"));
    EXPECT_EQ(m_main->stackListViewModel()->totalStacksCount(), 1);
}

// A photo post is saved as a file a picture, and counted as one post wherever the words say posts: in the stack's
// counts, its badge, the details' count and the notice.
TEST_F(MediaStackTest, aPhotoPostOfTwoPicturesIsCountedAsOnePost)
{
    m_site.change([](site::World& world) {
        site::Posts posts = site::makePosts("cleo", 3);
        posts[1].photoCount = 2;
        world.accounts.push_back({.name = "cleo", .posts = posts});
    });
    start();
    MediaStack& stack = added("cleo", Dravelin::StackTypeEnum::User);
    ASSERT_EQ(stack.state(), MediaStack::DoneState);
    // Two videos, two pictures and the avatar.
    EXPECT_EQ(stack.mediaCount(), 5);
    EXPECT_EQ(stack.feedCount(), 3);
    EXPECT_EQ(stack.postCount(), 3);
    EXPECT_EQ(stack.unwatchedCount(), 3);
    EXPECT_THAT(descriptions(), testing::Contains(QString("3 post(s) downloaded: @cleo")));

    // As the next start lists it from the library.
    m_main.reset();
    start();
    MediaStack& listed = firstStack();
    EXPECT_EQ(listed.feedCount(), 3);
    EXPECT_EQ(listed.postCount(), 3);
    EXPECT_EQ(listed.unwatchedCount(), 3);
}

// The part that "Download more" fetches is a count like every other that the window shows: in the locale's digits.
TEST_F(MediaStackTest, downloadMoreCountsInTheLocalesDigits)
{
    const QLocale before;
    for (const auto& [locale, text] :
         {std::pair{"de_DE", "Download 1.000 more"}, std::pair{"en_US", "Download 1,000 more"}}) {
        QLocale::setDefault(QLocale(locale));
        EXPECT_EQ(MediaStack::downloadMoreText(), text) << locale;
    }
    QLocale::setDefault(before);
}

TEST_F(MediaStackTest, thePhotosOfAPostKeepTheirOwnOrderWhicheverWayTheDatesAreSorted)
{
    m_site.change([](site::World& world) {
        site::Posts posts = site::makePosts("cleo", 2);
        posts[0].photoCount = 2;
        world.accounts.push_back({.name = "cleo", .posts = posts});
    });
    start();
    MediaStack& stack = added("cleo", Dravelin::StackTypeEnum::User);
    ASSERT_EQ(stack.state(), MediaStack::DoneState);
    QSortFilterProxyModel& list = *stack.mediaList();
    // The places in their posts of the photos, as the list shows them from its top.
    const auto placesOfPhotos = [&] {
        QList<qlonglong> places;
        for (int row = 0; row < list.rowCount(); ++row) {
            const auto* const item =
                list.index(row, 0).data(Base::NotifyListModel::ObjectRole).value<Dravelin::ViewModel::MediaItem*>();
            if (item && item->mediaType() == Dravelin::ViewModel::MediaItem::Photo)
                places << item->indexOfMediaInPublication();
        }
        return places;
    };
    for (const Qt::SortOrder order : {Qt::DescendingOrder, Qt::AscendingOrder}) {
        stack.mediaFilter().setSortOrder(order, true);
        EXPECT_EQ(placesOfPhotos(), (QList<qlonglong>{1, 2})) << (order == Qt::DescendingOrder ? "newest" : "oldest");
    }
}

} // namespace
