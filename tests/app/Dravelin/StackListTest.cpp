#include "MainFixture.h"

#include <Dravelin/stacks/StacksImport.h>
#include <support/FileWrites.h>
#include <support/Files.h>
#include <support/HeldSyncs.h>
#include <support/MainThreadSyncs.h>
#include <support/OwnerPermissions.h>
#include <support/Process.h>

#include <corvane/utils/LoggableText.h>

#include <QClipboard>
#include <QSignalSpy>

#include <fstream>
#include <numeric>
#include <set>

namespace {

using namespace test;
using Dravelin::ViewModel::MediaStack;
using Dravelin::ViewModel::MediaStackListViewModel;
using SortMode = SubscriptionDownloader::StackSortModeNamespace::StackSortMode;

/// Several of the parts that are listed or updated in one turn of the event loop, and some over.
constexpr int largeCount = 1234;

/// Accounts "author0" and on, each added a second after the one before.
std::string accountsFillingScript(int count)
{
    return "WITH RECURSIVE k(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM k WHERE i < " + std::to_string(count - 1) +
           ") INSERT INTO Subscriptions SELECT randomblob(16), 1, 'author' || i, '', 1600000000 + i, 1700000000, 1, "
           "NULL, NULL, 1, 0, NULL, NULL, '{}' FROM k;"
           "INSERT INTO SubscriptionsDownloadSettings SELECT databaseId, NULL, NULL, 0, 1, 0, 0 FROM Subscriptions;";
}

/// The name of the library's account that a request's target names, or an empty text.
std::string accountIn(const std::string& target)
{
    const std::size_t first = target.find("author");
    if (first == std::string::npos)
        return {};
    std::size_t end = first + std::string_view("author").size();
    while (end < target.size() && std::isdigit(static_cast<unsigned char>(target[end])))
        ++end;
    return target.substr(first, end - first);
}

/// A library of the first version, from before the user's own order, of `count` accounts "author0" and on.
std::string firstVersionLibraryScript(int count)
{
    return "CREATE TABLE meta (name TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID;"
           "INSERT INTO meta VALUES ('version', 1);"
           "CREATE TABLE Subscriptions (databaseId BLOB PRIMARY KEY, type INT, name TEXT, subscribedDate INT,"
           " lastUpdateDate INT, earliestMediaReached BOOL) WITHOUT ROWID;"
           "CREATE TABLE MediaItems (databaseId BLOB PRIMARY KEY, subscriptionDatabaseId BLOB, type INT, id TEXT,"
           " authorName TEXT, description TEXT, createdDate INT, relativePath TEXT, coverRelativePath TEXT,"
           " downloaded BOOL, coverDownloaded BOOL,"
           " FOREIGN KEY(subscriptionDatabaseId) REFERENCES Subscriptions(databaseId)) WITHOUT ROWID;"
           "WITH RECURSIVE k(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM k WHERE i < " +
           std::to_string(count - 1) +
           ") INSERT INTO Subscriptions SELECT randomblob(16), 1, 'author' || i, 1600000000 + i, 1700000000, 1 FROM k;";
}

class StackListTest : public MainFixture
{
protected:
    MediaStackListViewModel& list() { return *m_main->stackListViewModel(); }

    /// A library of `count` accounts that the site does not have, and no update at the start, which would keep
    /// the stacks busy.
    void makeLargeLibrary(int count = largeCount)
    {
        start();
        m_main.reset();
        support::run(
            {"sqlite3", QDir::homePath().toStdString() + "/Videos/Pelmora/data.sqlite", accountsFillingScript(count)});
        QSettings().setValue("Settings/autoUpdateTypeIndex", 0);
    }

    QList<SubscriptionDownloader::ViewModel::MediaStack*> visibleStacks()
    {
        QList<SubscriptionDownloader::ViewModel::MediaStack*> shown;
        for (int row = 0; row < list().listFilter()->rowCount(); ++row)
            shown.append(MediaStackListViewModel::stackAt(list().listFilter(), row));
        return shown;
    }

    QStringList shownTitles()
    {
        QStringList titles;
        for (int row = 0; row < list().listFilter()->rowCount(); ++row)
            titles.append(MediaStackListViewModel::stackAt(list().listFilter(), row)->title());
        return titles;
    }

    /// The folders of the output folder that hold the track of that id.
    QStringList trackFolders(const std::string& id)
    {
        QStringList folders;
        for (const auto& entry : std::filesystem::directory_iterator(outputFolder()))
            if (entry.is_directory() && entry.path().filename().string().ends_with("(" + id + ")"))
                folders.append(QString::fromStdString(entry.path().filename().string()));
        return folders;
    }

    void addAccounts(const QStringList& names)
    {
        for (const QString& name : names)
            ASSERT_TRUE(list().addByNameWithDefaultFilter(name, "test"));
        ASSERT_TRUE(support::waitUntil([&] {
            const QStringList titles = shownTitles();
            return std::ranges::all_of(titles, [&](const QString& title) {
                return list().findStackByNameWithFeed(title) >= 0 &&
                       MediaStackListViewModel::stackAt(list().listFilter(), list().findStackByNameWithFeed(title))
                           ->stackInitialized();
            });
        }));
    }
};

TEST_F(StackListTest, aLargeLibraryIsListedWholeAndInOrderWhileTheWindowGoesOn)
{
    makeLargeLibrary();
    constexpr int count = largeCount;

    for (const bool leftMidway : {true, false}) {
        SCOPED_TRACE(leftMidway ? "a start that is left while it lists" : "the next start");
        create();
        // Turns of the event loop after the core has loaded while the window still loads: the stacks are being made.
        int turnsWhileListing = 0;
        QSet<int> shownCounts;
        QTimer beat;
        QObject::connect(&beat, &QTimer::timeout, [&] {
            const auto context = m_main->settingsViewModel()->applicationContext().lock();
            turnsWhileListing += m_main->loading() && context && int(context->subscriptions().size()) == count;
            shownCounts.insert(list().listFilter()->rowCount());
        });
        beat.start(0);
        // Each part goes after the rows shown, and the rows are sorted once, at the end: a part sorted in among the
        // rows before it would sort them all again.
        int rowsInsertedElsewhere = 0;
        int sorts = 0;
        const QSortFilterProxyModel* shown = list().listFilter();
        QObject::connect(shown, &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int first, int last) {
            rowsInsertedElsewhere += first != shown->rowCount() - (last - first + 1);
        });
        QObject::connect(shown, &QAbstractItemModel::layoutChanged, [&] { ++sorts; });
        if (leftMidway) {
            // The stacks already made go with the window, and nothing of the rest is made after it.
            ASSERT_TRUE(support::waitUntil([&] { return turnsWhileListing > 0; }));
            beat.stop();
            m_main.reset();
            QCoreApplication::processEvents();
            continue;
        }
        ASSERT_TRUE(support::waitUntil([&] { return !m_main->loading(); }));
        EXPECT_EQ(m_main->state(), Main::DoneState);
        EXPECT_GE(turnsWhileListing, 2) << "the window's thread did not turn while the stacks were made";
        EXPECT_GT(shownCounts.size(), 2) << "the stacks were not listed in parts";
        EXPECT_EQ(rowsInsertedElsewhere, 0);
        EXPECT_EQ(sorts, 1);
        const QStringList titles = shownTitles();
        ASSERT_EQ(titles.size(), count);
        // By the date added, the newest first.
        for (int row = 0; row < count; ++row)
            ASSERT_EQ(titles[row], QString("author%1").arg(count - 1 - row)) << row;
    }
}

// Its first start gives every stack of a library from before the user's own order the place that it is listed in, and
// stores them off the window's thread before the library closes. The user's own order after the next start is the one
// that the first showed.
TEST_F(StackListTest, theFirstStartOfALibraryOfTheFirstVersionStoresEveryPlaceBeforeItsEnd)
{
    const std::string library = QDir::homePath().toStdString() + "/Videos/Pelmora/data.sqlite";
    std::filesystem::create_directories(std::filesystem::path(library).parent_path());
    support::run({"sqlite3", library, firstVersionLibraryScript(largeCount)});
    QSettings().setValue("Settings/autoUpdateTypeIndex", 0);
    QSettings().setValue("Settings/StackListSortMode", int(SortMode::UserDefined));

    start();
    const QStringList first = shownTitles();
    ASSERT_EQ(first.size(), largeCount);
    // The end waits for the writes, and the library is the program's alone while it is open.
    end();
    EXPECT_EQ(
        support::run({"sqlite3", library, "SELECT count(*) FROM Subscriptions WHERE attributes LIKE '%visualIndex%'"}),
        std::to_string(largeCount) + "\n")
        << "the places were not stored";

    start();
    EXPECT_EQ(shownTitles(), first);
}

TEST_F(StackListTest, aStackOfManyItemsAndOneOfFewComeWithAllTheirItems)
{
    start();
    m_main.reset();
    // author0 holds many items, author1 a few.
    const std::vector<int> counts{25'000, 7};
    std::string script = accountsFillingScript(int(counts.size())) +
                         "CREATE TEMP TABLE owners AS SELECT databaseId, name FROM Subscriptions;";
    for (std::size_t owner = 0; owner < counts.size(); ++owner)
        script += "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                  std::to_string(counts[owner] - 1) +
                  ") INSERT INTO MediaItems SELECT randomblob(16), owners.databaseId, 2, 1, "
                  "CAST(7000000000000000000 + i AS TEXT), name, 'Post ' || i, 1700000000 + i, 1710000000 + i, 1280, "
                  "720, '/' || name || '/' || i || '.mp4', '/' || name || '/cover/' || i || '.jpeg', 1, 1, '{}' "
                  "FROM n JOIN owners ON owners.name = 'author" +
                  std::to_string(owner) + "';";
    support::run({"sqlite3", QDir::homePath().toStdString() + "/Videos/Pelmora/data.sqlite", script});
    QSettings().setValue("Settings/autoUpdateTypeIndex", 0);

    start();
    ASSERT_EQ(shownTitles(), (QStringList{"author1", "author0"}));
    for (std::size_t owner = 0; owner < counts.size(); ++owner) {
        const auto* stack = visibleStacks().value(1 - qsizetype(owner));
        ASSERT_TRUE(stack) << owner;
        EXPECT_EQ(stack->mediaCount(), counts[owner]) << owner;
        EXPECT_EQ(stack->unwatchedCount(), counts[owner]) << owner;
    }
}

TEST_F(StackListTest, updateAllOfALargeLibraryStartsEveryStackOnceAndAStopLeavesTheRestAtRest)
{
    makeLargeLibrary();
    start();
    QHash<const QObject*, int> updates;
    for (SubscriptionDownloader::ViewModel::MediaStack* stack : visibleStacks())
        QObject::connect(static_cast<MediaStack*>(stack), &MediaStack::updateTriggered, &m_receiver,
                         [&updates, stack] { ++updates[stack]; });
    const auto updateCount = [&] { return std::accumulate(updates.begin(), updates.end(), 0); };

    list().updateStacks();
    ASSERT_TRUE(support::waitUntil([&] { return updateCount() == largeCount; })) << updateCount();
    EXPECT_EQ(updates.size(), largeCount) << "a stack was updated twice";

    list().stopStacks();
    ASSERT_TRUE(support::waitUntil([&] { return list().updatingStacksCount() == 0; }));
    updates.clear();
    list().updateStacks();
    const int startedBeforeTheStop = updateCount();
    EXPECT_LT(startedBeforeTheStop, largeCount) << "all stacks started in one turn of the event loop";
    list().stopStacks();
    ASSERT_TRUE(support::waitUntil([&] { return list().updatingStacksCount() == 0; }));
    // The turn on which the next part would have started.
    QCoreApplication::processEvents();
    EXPECT_EQ(updateCount(), startedBeforeTheStop);
    EXPECT_EQ(list().updatingStacksCount(), 0);
}

// What the window shows of the stacks in line and at work, checked on every turn against a count of the stacks as they
// are, through Update All, the removal of a stack in line and of the one at work, a pin, and Pause All midway.
TEST_F(StackListTest, theCountsAndThePlacesInLineFollowEveryChangeOfStateRemovalAndPin)
{
    makeLargeLibrary();
    start();
    using Stack = SubscriptionDownloader::ViewModel::MediaStack;
    using State = Stack::State;
    const auto walked = [&](const std::function<bool(State)>& counts) {
        const QList<Stack*> shown = visibleStacks();
        return int(std::ranges::count_if(shown, [&](const auto* stack) { return counts(stack->state()); }));
    };
    const auto updating = [](State state) {
        return state == State::InitState || state == State::WaitingState || state == State::CooldownState ||
               state == State::ReceivingState;
    };
    const auto waiting = [](State state) { return state == State::WaitingState; };
    // The stacks in the order in which they began to wait, as each tells its state.
    std::vector<const Stack*> joined;
    QSet<const Stack*> removed;
    for (Stack* stack : visibleStacks())
        QObject::connect(stack, &Stack::stateChanged, &m_receiver, [&joined, &removed, stack](State state) {
            std::erase(joined, stack);
            if (state == State::WaitingState && !removed.contains(stack))
                joined.push_back(stack);
        });
    int turns = 0;
    QStringList wrong;
    const auto check = [&] {
        ++turns;
        const QList<Stack*> shown = visibleStacks();
        const int shownUpdating = walked(updating);
        const int shownWaiting = walked(waiting);
        if (list().updatingStacksCount() != shownUpdating || list().waitingStacksCount() != shownWaiting ||
            list().totalStacksCount() != shown.size())
            wrong.append(QString("turn %1: %2 updating, %3 waiting and %4 in all counted, %5, %6 and %7 listed")
                             .arg(turns)
                             .arg(list().updatingStacksCount())
                             .arg(list().waitingStacksCount())
                             .arg(list().totalStacksCount())
                             .arg(shownUpdating)
                             .arg(shownWaiting)
                             .arg(shown.size()));
        QHash<const Stack*, int> places;
        for (std::size_t index = 0; index < joined.size(); ++index)
            places.insert(joined[index], int(index) + 1);
        for (const Stack* stack : shown)
            if (stack->placeInLine() != places.value(stack) && wrong.size() < 10)
                wrong.append(QString("turn %1: %2 at place %3, not %4")
                                 .arg(turns)
                                 .arg(stack->title())
                                 .arg(stack->placeInLine())
                                 .arg(places.value(stack)));
    };
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, check);
    beat.start(0);

    list().updateStacks();
    ASSERT_TRUE(support::waitUntil([&] { return list().updatingStacksCount() == largeCount; }));
    // A stack put in line is made ready first and waits for its turn only then.
    ASSERT_TRUE(support::waitUntil([&] { return list().waitingStacksCount() > 1; }));
    // A stack in line and the one whose turn it is, if one is, go while their runs are counted.
    for (const auto& which : std::initializer_list<std::function<bool(State)>>{
             waiting, [&](State state) { return updating(state) && !waiting(state); }}) {
        const QList<Stack*> shown = visibleStacks();
        if (const auto found = std::ranges::find_if(shown, [&](const auto* stack) { return which(stack->state()); });
            found != shown.end()) {
            removed.insert(*found);
            std::erase(joined, *found);
            (*found)->remove();
        }
    }
    ASSERT_FALSE(removed.isEmpty());
    EXPECT_EQ(list().totalStacksCount(), largeCount - removed.size());
    // The last stack in line goes to the top of the list, and keeps its place in line.
    const QList<Stack*> shown = visibleStacks();
    const auto last = std::ranges::find(shown, joined.empty() ? nullptr : joined.back());
    ASSERT_NE(last, shown.end());
    (*last)->pin();
    EXPECT_EQ(visibleStacks().first(), *last);
    check();
    list().stopStacks();
    ASSERT_TRUE(support::waitUntil([&] { return list().updatingStacksCount() == 0; }));
    check();
    EXPECT_EQ(walked(updating), 0);
    EXPECT_EQ(list().waitingStacksCount(), 0);
    beat.stop();
    EXPECT_EQ(wrong, QStringList());
}

TEST_F(StackListTest, updateAllPutsEveryStackInLineInTheListsOrderAndEachWaitingStackKnowsItsPlace)
{
    // Each run asks the site for the account: a short line goes by within the patience of a wait.
    makeLargeLibrary(8);
    // No pause between two runs.
    QSettings().setValue("Settings/interactionIntensity", 2);
    start();
    using Stack = SubscriptionDownloader::ViewModel::MediaStack;
    const QList<Stack*> shown = visibleStacks();
    // The order in which the stacks' turns come, as their runs leave the line.
    QList<const Stack*> turns;
    // Checked each time the list tells its counts, as the views read the places then.
    int checks = 0;
    int longestLine = 0;
    QStringList wrong;
    // Goes before what its handlers read.
    QObject watching;
    for (Stack* stack : shown)
        QObject::connect(stack, &Stack::stateChanged, &watching,
                         [&turns, stack, waited = false](Stack::State state) mutable {
                             if (waited && state != Stack::WaitingState)
                                 turns.append(stack);
                             waited = state == Stack::WaitingState;
                         });
    QObject::connect(&list(), &MediaStackListViewModel::updatingStacksCountChanged, &watching, [&] {
        ++checks;
        int waiting = 0;
        for (qsizetype row = 0; row < shown.size(); ++row) {
            const Stack* stack = shown[row];
            const int expected = stack->state() == Stack::WaitingState ? ++waiting : 0;
            if (stack->placeInLine() != expected && wrong.size() < 5)
                wrong.append(QString("check %1: row %2 in state %3 at place %4, not %5")
                                 .arg(checks)
                                 .arg(row)
                                 .arg(int(stack->state()))
                                 .arg(stack->placeInLine())
                                 .arg(expected));
        }
        longestLine = std::max(longestLine, waiting);
    });

    list().updateStacks();
    ASSERT_TRUE(support::waitUntil([&] { return turns.size() == shown.size(); })) << turns.size();
    ASSERT_TRUE(support::waitUntil([&] { return list().updatingStacksCount() == 0; }));
    EXPECT_EQ(wrong, QStringList());
    EXPECT_GT(longestLine, 1) << "no stack waited behind another";
    // Every stack in line, in the order shown.
    EXPECT_TRUE(std::ranges::equal(turns, shown));
    EXPECT_TRUE(std::ranges::all_of(shown, [](const Stack* stack) { return stack->placeInLine() == 0; }));
}

TEST_F(StackListTest, removeAllDuringUpdateAllLeavesNoRowStackOrSubscriptionAndStartsNoRun)
{
    makeLargeLibrary();
    // No pause between two runs: the next in line would start at once.
    QSettings().setValue("Settings/interactionIntensity", 2);
    start();
    using Stack = SubscriptionDownloader::ViewModel::MediaStack;
    QList<QPointer<Stack>> stacks;
    int changesAfterRemoval = 0;
    bool removed = false;
    for (Stack* stack : visibleStacks()) {
        stacks.append(stack);
        QObject::connect(stack, &Stack::stateChanged, &m_receiver, [&] { changesAfterRemoval += removed ? 1 : 0; });
    }
    list().updateStacks();
    ASSERT_TRUE(support::waitUntil([&] { return list().waitingStacksCount() > largeCount / 2; }));
    const std::size_t askedBefore = m_site.requests().size();

    list().removeStacks();
    removed = true;
    EXPECT_EQ(list().totalStacksCount(), 0);
    EXPECT_EQ(list().listFilter()->rowCount(), 0);
    EXPECT_EQ(list().updatingStacksCount(), 0);
    // The stacks go over the next turns, and the core's answers to the runs it ends meanwhile reach none of them.
    QStringList wrong;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] {
        if (list().updatingStacksCount() != 0 || list().waitingStacksCount() != 0 || list().totalStacksCount() != 0)
            wrong.append(QString("%1 updating, %2 waiting, %3 listed")
                             .arg(list().updatingStacksCount())
                             .arg(list().waitingStacksCount())
                             .arg(list().totalStacksCount()));
    });
    beat.start(0);
    ASSERT_TRUE(support::waitUntil([&] {
        return std::ranges::all_of(stacks, [](const auto& stack) { return !stack; });
    })) << list().droppedStacksHeld()
        << " stacks still held";
    beat.stop();
    EXPECT_EQ(wrong, QStringList());
    EXPECT_EQ(changesAfterRemoval, 0);
    end();

    // At most the run under way went on; no other began.
    const std::vector<site::Request> asked = m_site.requests();
    std::set<std::string> askedAfter;
    for (std::size_t index = askedBefore; index < asked.size(); ++index)
        if (const std::string name = accountIn(asked[index].target); !name.empty())
            askedAfter.insert(name);
    EXPECT_LE(askedAfter.size(), 1u) << askedAfter.size() << " accounts asked for after the removal";
    const std::string library = (QDir::homePath() + "/Videos/Pelmora/data.sqlite").toStdString();
    EXPECT_EQ(support::run({"sqlite3", library,
                            "SELECT (SELECT count(*) FROM Subscriptions) + (SELECT count(*) FROM MediaItems) + "
                            "(SELECT count(*) FROM SubscriptionsDownloadSettings)"}),
              "0\n");
    for (const auto& entry : std::filesystem::directory_iterator(QDir::homePath().toStdString() + "/Videos/Pelmora"))
        EXPECT_FALSE(entry.path().filename().string().starts_with("author")) << entry.path();
}

TEST_F(StackListTest, theUsersOrderAndPinSurviveARestart)
{
    start();
    list().listFilter()->setSortMode(SortMode::UserDefined);
    addAccounts({"ann", "bob", "cid"});
    ASSERT_EQ(shownTitles(), (QStringList{"cid", "bob", "ann"}));

    list().swapVisualIndexes(2, 0); // the last to the top
    EXPECT_EQ(shownTitles(), (QStringList{"ann", "cid", "bob"}));
    const auto pin = [this](int row) { MediaStackListViewModel::stackAt(list().listFilter(), row)->pin(); };
    pin(2);
    EXPECT_EQ(shownTitles(), (QStringList{"bob", "ann", "cid"}));
    // A newly pinned stack goes after the pinned ones, an unpinned one before the others.
    pin(2);
    EXPECT_EQ(shownTitles(), (QStringList{"bob", "cid", "ann"}));
    pin(0);
    EXPECT_EQ(shownTitles(), (QStringList{"cid", "bob", "ann"}));

    m_main.reset();
    start();
    EXPECT_EQ(shownTitles(), (QStringList{"cid", "bob", "ann"}));
    EXPECT_TRUE(MediaStackListViewModel::stackAt(list().listFilter(), 0)->pinned());
    EXPECT_FALSE(MediaStackListViewModel::stackAt(list().listFilter(), 1)->pinned());
}

TEST_F(StackListTest, theTypeFilterHidesStacksButTheyStillCount)
{
    start();
    addAccounts({"ann"});
    ASSERT_TRUE(list().addByNameAndType("cats", Dravelin::StackTypeEnum::Hashtag, "test"));

    list().listFilter()->setFilterMode(Dravelin::ViewModel::StackListFilter::Hashtags);
    EXPECT_EQ(shownTitles(), QStringList{"cats"});
    EXPECT_EQ(list().totalStacksCount(), 2);
    EXPECT_TRUE(list().containsStackByNameWithFeed("ann"));
    EXPECT_EQ(list().findStackByNameWithFeed("ann"), -1);

    // The views show their empty tab by the count, which has to say when it changes.
    const QSignalSpy counted(list().listFilter(), &Dravelin::ViewModel::StackListFilter::countChanged);
    list().listFilter()->setFilterMode(Dravelin::ViewModel::StackListFilter::Music);
    EXPECT_EQ(list().listFilter()->property("count").toInt(), 0);
    EXPECT_FALSE(counted.isEmpty());
}

TEST_F(StackListTest, aRunningStackThatTheTabHidesStillCountsAsUpdating)
{
    start();
    addAccounts({"ana"});
    ASSERT_TRUE(support::waitUntil([&] { return list().updatingStacksCount() == 0; }));
    // At the lowest intensity the next stack waits minutes for its turn.
    ASSERT_TRUE(list().addByNameAndType("cats", Dravelin::StackTypeEnum::Hashtag, "test"));
    list().listFilter()->setFilterMode(Dravelin::ViewModel::StackListFilter::Users);
    ASSERT_EQ(shownTitles(), QStringList{"ana"});

    EXPECT_EQ(list().updatingStacksCount(), 1);
}

TEST_F(StackListTest, updateAllWritesNoSettingsForEachStack)
{
    start();
    addAccounts({"ana", "bea", "cyd", "dee", "eve", "fay"});
    // Only a stack at rest starts a run.
    list().stopStacks();
    ASSERT_TRUE(support::waitUntil([&] { return list().updatingStacksCount() == 0; }));
    const QFileInfo settingsFile(QSettings().fileName());
    support::FileWrites writes(settingsFile.absolutePath().toStdString());
    const std::string name = settingsFile.fileName().toStdString();
    const QSignalSpy triggered(&list(), &MediaStackListViewModel::stackUpdateTriggered);

    list().updateStacks();
    QCoreApplication::processEvents();
    EXPECT_EQ(triggered.count(), 6);
    EXPECT_EQ(writes.take(name), 0);
}

TEST_F(StackListTest, exportedStacksComeBackInAnotherFolderOnce)
{
    using Dravelin::ImportExportStacksResultNamespace::Success;
    start();
    addAccounts({"ana"});
    ASSERT_TRUE(list().addByNameAndType("cats", Dravelin::StackTypeEnum::Hashtag, "test"));
    const QString file = QDir::homePath() + "/stacks.json";
    ASSERT_EQ(exportTo(file), std::make_tuple(int(Success), 2, QString()));

    ASSERT_TRUE(m_main->settingsViewModel()->resetOutputFolder(QDir::homePath() + "/Other"));
    ASSERT_TRUE(support::waitUntil([&] { return m_main->state() == Main::DoneState; }));
    ASSERT_EQ(list().totalStacksCount(), 0);
    const auto import = [&](const QString& path) {
        QSignalSpy finished(m_main->stacksImport(), &Dravelin::ViewModel::StacksImport::finished);
        EXPECT_EQ(m_main->importStacks(path), Success);
        EXPECT_TRUE(support::waitUntil([&] { return !finished.isEmpty(); }));
        return finished.isEmpty() ? -1 : finished.first().first().toInt();
    };
    EXPECT_EQ(import(file), Success);
    EXPECT_EQ(import(file), Success);
    EXPECT_EQ(list().totalStacksCount(), 2);
    EXPECT_EQ(import(QDir::homePath() + "/missing.json"),
              Dravelin::ImportExportStacksResultNamespace::FileOpeningError);

    // The new core is idle, so the first imported stack downloads at once. The second waits its turn at the lowest
    // intensity, for minutes, and says until when.
    const auto stackIn = [&](MediaStack::State state) -> SubscriptionDownloader::ViewModel::MediaStack* {
        for (int row = 0; row < list().listFilter()->rowCount(); ++row)
            if (auto* stack = MediaStackListViewModel::stackAt(list().listFilter(), row); stack->state() == state)
                return stack;
        return nullptr;
    };
    ASSERT_TRUE(
        support::waitUntil([&] { return stackIn(MediaStack::DoneState) && stackIn(MediaStack::CooldownState); }));
    EXPECT_EQ(stackIn(MediaStack::DoneState)->title(), "ana");
    EXPECT_GT(stackIn(MediaStack::CooldownState)->loadStartTime(), QDateTime::currentDateTime().addSecs(5 * 60));
}

TEST_F(StackListTest, aTrackIsOneStackByItsIdWhateverNameItComesWith)
{
    m_site.change([](site::World& world) {
        world.tracks.push_back({"9", "Morning Song", site::makePosts("erik", 3, 601)});
    });
    start();
    // As a search finds it: the service's title and the track's id.
    corvane::dravelin::SubscriptionInfo track;
    track.type = corvane::dravelin::SubscriptionType::Music;
    track.name = "Morning Song";
    track.id = "9";
    ASSERT_TRUE(list().addStack(track, "test", {}, /*showAddStack=*/false));
    ASSERT_TRUE(support::waitUntil([&] { return list().updatingStacksCount() == 0; }));
    const QStringList saved = trackFolders("9");
    ASSERT_EQ(saved.size(), 1) << saved.join(", ").toStdString();

    // Its link names it by other words; so may an exported file, edited or from an older version.
    paste("https://www.tiktok.com/music/Morning-Song-9");
    EXPECT_EQ(list().totalStacksCount(), 1);
    const QString file = QDir::homePath() + "/stacks.json";
    ASSERT_EQ(std::get<0>(exportTo(file)), Dravelin::ImportExportStacksResultNamespace::Success);
    std::string exported = support::readFile(file.toStdString());
    ASSERT_NE(exported.find("Morning Song"), std::string::npos);
    exported.replace(exported.find("Morning Song"), std::string("Morning Song").size(), "Song of the morning");
    support::writeFile(file.toStdString(), exported);
    QSignalSpy imported(m_main->stacksImport(), &Dravelin::ViewModel::StacksImport::finished);
    ASSERT_EQ(m_main->importStacks(file), Dravelin::ImportExportStacksResultNamespace::Success);
    ASSERT_TRUE(support::waitUntil([&] { return !imported.isEmpty(); }));

    EXPECT_EQ(list().totalStacksCount(), 1);
    ASSERT_TRUE(support::waitUntil([&] { return list().updatingStacksCount() == 0; }));
    EXPECT_EQ(trackFolders("9"), saved);
    EXPECT_EQ(MediaStackListViewModel::stackAt(list().listFilter(), 0)->title(), "Morning Song");
}

TEST_F(StackListTest, aTrackAddedByItsLinkTakesTheTitleOfItsPageUntilItHoldsFiles)
{
    m_site.change([](site::World& world) {
        world.tracks.push_back({"9", "Morning Song", site::makePosts("erik", 3, 601)});
    });
    start();
    const auto stack = [&] { return MediaStackListViewModel::stackAt(list().listFilter(), 0); };

    paste("https://www.tiktok.com/music/Morning-Song-9");
    ASSERT_EQ(list().totalStacksCount(), 1);
    QSignalSpy retitled(stack(), &SubscriptionDownloader::ViewModel::MediaStack::titleChanged);
    QSignalSpy ran(stack(), &SubscriptionDownloader::ViewModel::MediaStack::downloadCompleted);
    ASSERT_TRUE(support::waitUntil([&] { return !ran.isEmpty(); })) << "the track's run never ended";
    EXPECT_EQ(stack()->title().toStdString(), "Morning Song");
    EXPECT_FALSE(retitled.isEmpty()) << "the views were never told of the title";
    EXPECT_EQ(trackFolders("9").join(", ").toStdString(), "Morning Song(9)");
    EXPECT_EQ(std::ranges::count_if(std::filesystem::directory_iterator(outputFolder() / "Morning Song(9)"),
                                    [](const auto& entry) { return entry.path().extension() == ".mp4"; }),
              3);

    // The title is the library's: it stays over a restart, and a later title of the page leaves the saved files,
    // and the folder that holds them, as they are.
    end();
    m_site.change([](site::World& world) { world.tracks.back().title = "Morning Song (Live)"; });
    start();
    ASSERT_EQ(list().totalStacksCount(), 1);
    EXPECT_EQ(stack()->title().toStdString(), "Morning Song");
    QSignalSpy ranAgain(stack(), &SubscriptionDownloader::ViewModel::MediaStack::downloadCompleted);
    stack()->update(/*soft=*/false);
    ASSERT_TRUE(support::waitUntil([&] { return !ranAgain.isEmpty(); })) << "the track's second run never ended";
    EXPECT_EQ(stack()->title().toStdString(), "Morning Song");
    EXPECT_EQ(trackFolders("9").join(", ").toStdString(), "Morning Song(9)");
}

/// Whether `text` holds a character that no view shows as it stands.
bool holdsControls(const QString& text)
{
    return std::ranges::any_of(text, [](QChar c) { return corvane::isControlCharacter(c.unicode()); });
}

TEST_F(StackListTest, aTitleFromTheServiceIsShownOnOneLineAndKeptAsItCame)
{
    // Markup, a terminal's title, a line end and a forged record, a NUL, a line separator and a turn of the reading
    // order.
    const std::string hostile =
        std::string("Tune <b>1</b>\x1b]0;TITLE\x07\r\n2026 [error] forged") + '\0' + "\u2028\u202e" + "end";
    const QString shown = "Tune <b>1</b>]0;TITLE 2026 [error] forged end";
    site::Posts posts = site::makePosts("erik", 2, 601);
    posts.front().description = hostile;
    posts.front().author = hostile;
    m_site.change([&](site::World& world) { world.tracks.push_back({"9", hostile, posts}); });
    start();
    const auto stack = [&] { return MediaStackListViewModel::stackAt(list().listFilter(), 0); };

    // A track added by its link takes the title of its page.
    paste("https://www.tiktok.com/music/tune-9");
    ASSERT_EQ(list().totalStacksCount(), 1);
    QSignalSpy ran(stack(), &SubscriptionDownloader::ViewModel::MediaStack::downloadCompleted);
    ASSERT_TRUE(support::waitUntil([&] { return !ran.isEmpty(); })) << "the track's run never ended";
    EXPECT_EQ(stack()->property("title").toString(), shown);
    EXPECT_EQ(stack()->title(/*decorated=*/true), QChar(0x266B) + shown);
    const QStringList told = descriptions().filter("forged");
    EXPECT_THAT(told, testing::Contains(
                          QString::fromUtf16(u"2 post(s) downloaded: \u266bTune &lt;b&gt;1&lt;/b&gt;]0;TITLE 2026 "
                                             u"[error] forged end")));
    for (const QString& text : told)
        EXPECT_FALSE(holdsControls(text)) << text.toStdString();
    // So are the text of a post and its author's handle, which the clipboard and a subscription to the author take
    // as they came.
    const Dravelin::ViewModel::MediaListModel& items = static_cast<MediaStack*>(stack())->items();
    QStringList captions;
    for (int row = 0; row < items.rowCount(); ++row)
        captions << items.item(row)->property("caption").toString();
    ASSERT_THAT(captions, testing::Contains(shown));
    const auto post = items.item(int(captions.indexOf(shown)));
    post->copyCaption();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), hostile);
    EXPECT_EQ(post->property("shownAuthor").toString(), shown);
    EXPECT_EQ(post->property("author").toString().toStdString(), hostile);

    // The library keeps the title as the service gave it, and so tells this track from others as before.
    end();
    start();
    ASSERT_EQ(list().totalStacksCount(), 1);
    EXPECT_EQ(stack()->name().toStdString(), hostile);
    EXPECT_EQ(stack()->title(), shown);

    // A hashtag as a search finds it: the same name once more is the same stack.
    corvane::dravelin::SubscriptionInfo hashtag;
    hashtag.type = corvane::dravelin::SubscriptionType::Hashtag;
    hashtag.name = hostile;
    ASSERT_TRUE(list().addStack(hashtag, "test", {}, /*showAddStack=*/false));
    EXPECT_FALSE(list().addStack(hashtag, "test", {}, /*showAddStack=*/false));
    EXPECT_EQ(list().totalStacksCount(), 2);
    EXPECT_THAT(shownTitles(), testing::Each(shown));
}

TEST_F(StackListTest, anExportWaitsForTheDiskOffTheWindowsThreadAndTheEndGivesItUp)
{
    namespace Result = Dravelin::ImportExportStacksResultNamespace;
    start();
    addAccounts({"ana"});
    const std::filesystem::path folder = QDir::homePath().toStdString() + "/exports";
    const std::filesystem::path file = folder / "stacks.dvl";
    support::writeFile(file, "an earlier export");
    const auto partFiles = [&] {
        return std::ranges::count_if(std::filesystem::directory_iterator(folder),
                                     [](const auto& entry) { return entry.path().extension() == ".part"; });
    };

    support::MainThreadSyncs windowSyncs;
    support::HeldSyncs disk;
    const QString path = QString::fromStdString(file.string());
    ASSERT_EQ(m_main->exportStacks(path), Result::Success);
    EXPECT_EQ(m_main->exportStacks(path), Result::UnexpectedError) << "a second export while one runs";
    // The file has been written under its part name, and its sync waits for the disk.
    ASSERT_TRUE(support::waitUntil([&] { return partFiles() == 1 && disk.held() > 0; }))
        << "the export never waited for the disk off the window's thread";
    EXPECT_TRUE(m_main->stacksExport()->running());
    EXPECT_EQ(windowSyncs.take(), std::vector<std::string>());
    EXPECT_TRUE(disk.returnsWhileHeld([&] { m_main.reset(); })) << "the end waits for the export";
    EXPECT_EQ(support::readFile(file), "an earlier export");
}

TEST_F(StackListTest, anExportThatFindsNoRoomForItsFileGivesTheSystemsCause)
{
    start();
    addAccounts({"ana"});
    const std::filesystem::path shut = QDir::homePath().toStdString() + "/shut";
    const std::filesystem::path full = QDir::homePath().toStdString() + "/full";
    std::filesystem::create_directories(shut);
    std::filesystem::permissions(shut, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    std::filesystem::create_directories(full);
    support::run({"mount", "-t", "tmpfs", "-o", "size=16k", "tmpfs", full.string()});
    {
        std::ofstream filler(full / "filler");
        const std::string page(4096, 'x');
        while (filler << page << std::flush) {
        }
    }
    const struct
    {
        std::filesystem::path file;
        QString cause;
    } cases[] = {
        {shut / "stacks.dvl", "Permission denied"},
        {full / "stacks.dvl", "No space left on device"},
    };
    {
        const support::OwnerPermissions asAUser;
        for (const auto& [file, cause] : cases) {
            const QString path = QString::fromStdString(file.string());
            EXPECT_EQ(exportTo(path),
                      std::make_tuple(int(Dravelin::ImportExportStacksResultNamespace::FileOpeningError), 1, cause))
                << file;
        }
        EXPECT_EQ(exportTo(QDir::homePath() + "/stacks.dvl"),
                  std::make_tuple(int(Dravelin::ImportExportStacksResultNamespace::Success), 1, QString()));
    }
    support::run({"umount", full.string()});
}

} // namespace
