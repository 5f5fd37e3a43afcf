#include "MainFixture.h"

#include <Base/system/SystemSleep.h>
#include <support/CapturedLog.h>
#include <support/Files.h>
#include <support/HeldSyncs.h>
#include <support/LibraryHolders.h>
#include <support/Process.h>
#include <support/qt/BusService.h>
#include <support/qt/TimerLateness.h>

#include <QDBusUnixFileDescriptor>
#include <QSignalSpy>

#include <future>
#include <iostream>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

using namespace test;
using MainTest = MainFixture;

/// The system's bus, which the sandbox names but does not run.
class SystemBus
{
public:
    SystemBus()
    {
        EXPECT_TRUE(support::waitUntil([&] { return !m_daemon.output().empty(); })) << m_daemon.errors();
    }

private:
    static support::Command command(const std::filesystem::path& folder)
    {
        const std::string address = qgetenv("DBUS_SYSTEM_BUS_ADDRESS").toStdString();
        support::writeFile(folder / "bus.conf",
                           "<busconfig><type>system</type><listen>" + address +
                               "</listen><policy context=\"default\"><allow send_destination=\"*\"/>"
                               "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>");
        return {"dbus-daemon", "--config-file=" + (folder / "bus.conf").string(), "--nofork", "--print-address=1"};
    }

    std::filesystem::path m_folder = support::makeTemporaryFolder();
    support::Process m_daemon{command(m_folder)};
};

/// The login manager's sleep inhibitor on the system's bus: hands out locks and sees them released.
class LoginManager
{
public:
    ~LoginManager()
    {
        for (const int reader : m_readers)
            close(reader);
    }

    std::size_t locksTaken() const
    {
        const std::lock_guard lock(m_mutex);
        return m_readers.size();
    }

    /// Whether the holders have closed every lock that was handed out.
    bool allReleased() const
    {
        const std::lock_guard lock(m_mutex);
        return std::ranges::all_of(m_readers, [](int reader) {
            pollfd closed{.fd = reader};
            return poll(&closed, 1, 0) == 1;
        });
    }

private:
    QDBusMessage inhibit(const QDBusMessage& call)
    {
        EXPECT_EQ(call.arguments().value(0), "sleep");
        int ends[2];
        EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0);
        QDBusMessage reply = call.createReply(QVariant::fromValue(QDBusUnixFileDescriptor(ends[1])));
        close(ends[1]); // The reply holds a copy.
        const std::lock_guard lock(m_mutex);
        m_readers.push_back(ends[0]);
        return reply;
    }

    mutable std::mutex m_mutex;
    std::vector<int> m_readers;
    SystemBus m_bus;
    support::BusService m_service{"org.freedesktop.login1", [this](const QDBusMessage& call) { return inhibit(call); },
                                  QDBusConnection::SystemBus};
};

TEST_F(MainTest, loadsTheCoreAtOnceAndPutsTheDatabaseInTheOutputFolder)
{
    Main& main = start();

    EXPECT_TRUE(std::filesystem::exists(outputFolder() / "..app.sqlite"));
    EXPECT_FALSE(main.settingsViewModel()->applicationContext().expired());
    EXPECT_EQ(main.stackListViewModel()->totalStacksCount(), 0);
}

TEST_F(MainTest, aPastedLinkToAPostIsSavedThroughTheCore)
{
    start();
    paste(m_post.link());
    ASSERT_TRUE(support::waitUntil([&] { return singleStack().state() == SingleMediaStack::DoneState; }));

    EXPECT_EQ(singleStack().error(), SingleMediaStack::NoError);
    ASSERT_NE(singleStack().currentMediaItem(), nullptr);
    EXPECT_EQ(singleStack().currentMediaItem()->caption(), "a \"quoted\" clip");
    const auto context = m_main->settingsViewModel()->applicationContext().lock();
    const auto folder = std::filesystem::path(context->singleMediaFolder()).lexically_relative(outputFolder());
    EXPECT_THAT(site::missingFiles(outputFolder(), m_post.savedFiles(folder.string())), testing::IsEmpty());
    EXPECT_EQ(singleStack().mediaCount(), 1);
    EXPECT_TRUE(m_main->searchQuery().isEmpty());

    // The same post again is listed once.
    singleStack().redownloadLastOne();
    ASSERT_TRUE(support::waitUntil([&] { return singleStack().state() == SingleMediaStack::DoneState; }));
    EXPECT_EQ(singleStack().mediaCount(), 1);
}

/// The fixture's post, saved through its pasted link: its item in the window and its file's bytes as saved.
struct SavedVideo
{
    QPointer<Dravelin::ViewModel::MediaItem> item;
    std::filesystem::path file;
    std::string bytes;
};

class SavedVideoTest : public MainFixture
{
protected:
    void SetUp() override
    {
        start();
        paste(m_post.link());
        ASSERT_TRUE(support::waitUntil([&] { return singleStack().state() == SingleMediaStack::DoneState; }));
        m_saved.item = singleStack().currentMediaItem();
        ASSERT_TRUE(m_saved.item);
        m_saved.file = m_saved.item->filePath().toStdString();
        m_saved.bytes = support::readFile(m_saved.file);
        ASSERT_FALSE(m_saved.bytes.empty());
    }

    SavedVideo m_saved;
};

TEST_F(SavedVideoTest, openedWhoseFileHasGoneOrChangedIsFetchedAgain)
{
    const auto& [video, file, saved] = m_saved;

    const struct
    {
        const char* what;
        std::function<void()> spoil;
    } spoils[] = {
        {"deleted", [&] { std::filesystem::remove(file); }},
        {"cut short", [&] { std::filesystem::resize_file(file, saved.size() / 2); }},
    };
    for (const auto& [what, spoil] : spoils) {
        SCOPED_TRACE(what);
        spoil();
        const QSignalSpy gone(video, &Dravelin::ViewModel::MediaItem::fileGone);
        video->view();
        ASSERT_TRUE(support::waitUntil([&] { return gone.size() == 1; }));
        EXPECT_TRUE(gone.at(0).at(0).toBool()) << "not fetched again";
        ASSERT_TRUE(support::waitUntil(
            [&] { return singleStack().state() == SingleMediaStack::DoneState && support::readFile(file) == saved; }));
    }

    // Show in Folder only says that the file has gone.
    std::filesystem::remove(file);
    const QSignalSpy gone(video, &Dravelin::ViewModel::MediaItem::fileGone);
    video->show();
    ASSERT_TRUE(support::waitUntil([&] { return gone.size() == 1; }));
    EXPECT_FALSE(gone.at(0).at(0).toBool());
    EXPECT_EQ(singleStack().state(), SingleMediaStack::DoneState);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(SavedVideoTest, goneAndOpenedWhileAnotherLinkIsBeingFetchedIsToldAsNotFetchedAgain)
{
    const auto& [video, file, saved] = m_saved;
    std::filesystem::remove(file);

    // A post that the site does not have keeps the stack busy until its failure comes; its answers are held
    // until the window has told what opening the gone file did, so that the failure cannot come first.
    const site::Post absent{.id = "7002", .author = "ana", .createTime = 1700000100};
    std::promise<void> told;
    m_site.tamper([held = told.get_future().share(), id = absent.id](const site::Request& request, site::Response&) {
        if (request.target.find(id) != std::string::npos)
            held.wait();
    });
    support::Hold release(nullptr, [&](void*) { told.set_value(); });
    paste(absent.link());
    ASSERT_TRUE(singleStack().isBusy());
    const QSignalSpy gone(video, &Dravelin::ViewModel::MediaItem::fileGone);
    video->view();
    ASSERT_TRUE(support::waitUntil([&] { return gone.size() == 1; }));
    EXPECT_FALSE(gone.at(0).at(0).toBool()) << "told as fetched again while the other link was being fetched";
    release.reset();
    EXPECT_TRUE(support::waitUntil([&] { return titles().contains("Single post download error"); }))
        << titles().join(" / ").toStdString();
    ASSERT_TRUE(support::waitUntil([&] { return singleStack().state() == SingleMediaStack::ErrorState; }));
    EXPECT_FALSE(std::filesystem::exists(file));

    // Once the stack is free, opening it fetches it again.
    video->view();
    ASSERT_TRUE(support::waitUntil([&] { return gone.size() == 2; }));
    EXPECT_TRUE(gone.at(1).at(0).toBool());
    ASSERT_TRUE(support::waitUntil(
        [&] { return singleStack().state() == SingleMediaStack::DoneState && support::readFile(file) == saved; }));
}

TEST_F(MainTest, aMissingPostFailsAndTheRetryFetchesItOnceItIsThere)
{
    const site::Post later{.id = "7002", .author = "ana", .createTime = 1700000100};
    start();
    paste(later.link());
    ASSERT_TRUE(support::waitUntil([&] { return singleStack().state() == SingleMediaStack::ErrorState; }));
    EXPECT_TRUE(singleStack().tryAgainAvailable());

    m_site.change([&](site::World& world) { world.accounts[0].posts.insert(world.accounts[0].posts.begin(), later); });
    singleStack().redownloadLastOne();
    ASSERT_TRUE(support::waitUntil([&] { return singleStack().state() == SingleMediaStack::DoneState; }));
    EXPECT_EQ(singleStack().error(), SingleMediaStack::NoError);
}

TEST_F(MainTest, aPastedPostWithNoPlaceForItsFileNamesThePlaceAndTheCause)
{
    start();
    const auto context = m_main->settingsViewModel()->applicationContext().lock();
    const QString folder = QString::fromStdString(context->singleMediaFolder());
    const std::filesystem::path relative =
        std::filesystem::path(folder.toStdString()).lexically_relative(outputFolder());
    std::filesystem::path video;
    for (const auto& [name, bytes] : m_post.savedFiles(relative.string()))
        if (name.ends_with(".mp4"))
            video = outputFolder() / name;
    ASSERT_FALSE(video.empty());
    std::filesystem::create_directories(folder.toStdString());

    const struct
    {
        const char* fault;
        std::function<support::Hold()> make;
        QString description;
    } cases[] = {
        {"read-only", [&] { return support::readOnlyMount(folder.toStdString()); },
         "No file can be saved in " + folder + ": read-only file system."},
        {"a folder in the file's place",
         [&] {
             std::filesystem::create_directories(video / "inside");
             return support::Hold();
         },
         QString::fromStdString(video.string()) + " is a folder, where the video should be saved."},
    };
    for (const auto& [fault, make, description] : cases) {
        SCOPED_TRACE(fault);
        Notification::Center::instance()->closeNotification(SingleMediaStack::errorNotificationId());
        const support::Hold held = make();
        paste(m_post.link());
        ASSERT_TRUE(support::waitUntil([&] { return singleStack().state() == SingleMediaStack::ErrorState; }));

        // Once the disk has told what stood in the way.
        EXPECT_TRUE(support::waitUntil([&] { return singleStack().errorDescription() == description; }))
            << singleStack().errorDescription().toStdString();
        EXPECT_TRUE(support::waitUntil([&] { return descriptions().contains(description); }))
            << descriptions().join("\n").toStdString();
    }
}

// A link whose window was closed while its file is on its way keeps the next one waiting no more: a link pasted then
// is taken and shown, and the stopped one ends behind it without touching the window.
TEST_F(MainTest, aLinkPastedOnceTheWindowOfTheLastOneClosedIsTakenWhileThatOneEnds)
{
    const site::Post next{.id = "7003", .author = "ana", .createTime = 1700000200, .description = "the next clip"};
    m_site.change([&](site::World& world) { world.accounts[0].posts.insert(world.accounts[0].posts.begin(), next); });
    std::promise<void> release;
    m_site.tamper([path = m_post.videoPath(), held = release.get_future().share()](const site::Request& request,
                                                                                   site::Response& response) {
        if (request.path() == path)
            response.heldUntil = held;
    });
    start();
    paste(m_post.link());
    ASSERT_TRUE(support::waitUntil([&] { return !m_site.requests(m_post.videoPath()).empty(); }));
    // As the window does as it closes.
    singleStack().cancelDownload();
    ASSERT_TRUE(support::waitUntil([&] {
        const auto core = m_main->settingsViewModel()->applicationContext().lock();
        return core && !core->receivesSingleMedia();
    }));

    paste(next.link());
    ASSERT_TRUE(support::waitUntil(
        [&] { return singleStack().state() == SingleMediaStack::LoadingState && singleStack().currentMediaItem(); }));
    EXPECT_EQ(singleStack().currentMediaItem()->caption(), "the next clip");
    release.set_value();

    ASSERT_TRUE(support::waitUntil([&] { return singleStack().state() == SingleMediaStack::DoneState; }));
    EXPECT_FALSE(titles().contains("Single post download error")) << titles().join(" / ").toStdString();
    ASSERT_NE(singleStack().currentMediaItem(), nullptr);
    EXPECT_EQ(singleStack().currentMediaItem()->caption(), "the next clip");
    EXPECT_EQ(singleStack().mediaCount(), 1);
    const auto context = m_main->settingsViewModel()->applicationContext().lock();
    const auto folder = std::filesystem::path(context->singleMediaFolder()).lexically_relative(outputFolder());
    EXPECT_THAT(site::missingFiles(outputFolder(), next.savedFiles(folder.string())), testing::IsEmpty());
}

TEST_F(MainTest, closingInTheMiddleOfAStalledDownloadReturns)
{
    m_site.tamper([](const site::Request& request, site::Response& response) {
        if (request.path().ends_with(".mp4")) {
            response.breakAfter = 100;
            response.breakKind = site::Break::Stall;
        }
    });
    start();
    paste(m_post.link());
    ASSERT_TRUE(support::waitUntil([&] { return !m_site.requests(".mp4").empty(); }));
    EXPECT_EQ(singleStack().state(), SingleMediaStack::LoadingState);

    // What closing the window does: the view models go, and with them the core. Nothing waits for the server.
    m_main.reset();
    const std::filesystem::path folder = std::filesystem::path(QDir::homePath().toStdString()) / "Videos/Pelmora";
    EXPECT_TRUE(std::filesystem::exists(folder / "..app.sqlite"));
}

TEST_F(MainTest, thePostInFlightShowsItsCoverOnlyOnceItIsOnDisk)
{
    // The view does not read again a picture that it failed to open, so the post must not name its cover before then.
    m_site.tamper([&](const site::Request& request, site::Response& response) {
        if (request.path() == m_post.coverPath())
            response.delay = std::chrono::seconds(1);
    });
    start();
    paste(m_post.link());
    ASSERT_TRUE(support::waitUntil(
        [&] { return singleStack().currentMediaItem() && singleStack().state() == SingleMediaStack::LoadingState; }));
    EXPECT_EQ(singleStack().currentMediaItem()->thumbnail().toStdString(), "");

    ASSERT_TRUE(support::waitUntil([&] { return singleStack().state() == SingleMediaStack::DoneState; }));
    const QString thumbnail = singleStack().currentMediaItem()->thumbnail();
    EXPECT_TRUE(QFileInfo::exists(QUrl(thumbnail).toLocalFile())) << thumbnail.toStdString();
}

TEST_F(MainTest, whileSomethingDownloadsTheComputerStaysAwakeIfTheUserAsked)
{
    const LoginManager loginManager;
    Main& main = start();
    paste(m_post.link());
    ASSERT_TRUE(support::waitUntil([&] { return singleStack().state() == SingleMediaStack::DoneState; }));
    EXPECT_EQ(loginManager.locksTaken(), 0u) << "the preference is off by default";

    Base::SystemSleep::setEnabled(true);
    m_site.tamper([](const site::Request& request, site::Response& response) {
        if (request.path().ends_with(".mp4")) {
            response.breakAfter = 100;
            response.breakKind = site::Break::Stall;
        }
    });
    paste("https://www.tiktok.com/@ana");
    ASSERT_TRUE(support::waitUntil([&] { return m_site.requests(".mp4").size() == 2; }));
    // The login manager is asked without waiting for it or for its bus.
    EXPECT_TRUE(support::waitUntil([&] { return loginManager.locksTaken() == 1; }));
    EXPECT_FALSE(loginManager.allReleased());

    auto* stack = Dravelin::ViewModel::MediaStackListViewModel::stackAt(main.stackListViewModel()->listFilter(), 0);
    ASSERT_NE(stack, nullptr);
    // A stop waits for the stalled file, so the stack goes.
    stack->remove();
    ASSERT_EQ(main.stackListViewModel()->updatingStacksCount(), 0);
    EXPECT_TRUE(support::waitUntil([&] { return loginManager.allReleased(); }));

    m_site.tamper({});
    singleStack().redownloadLastOne();
    ASSERT_TRUE(support::waitUntil([&] { return singleStack().state() == SingleMediaStack::DoneState; }));
    EXPECT_TRUE(support::waitUntil([&] { return loginManager.locksTaken() == 2; }));
    EXPECT_TRUE(support::waitUntil([&] { return loginManager.allReleased(); }));
}

TEST_F(MainTest, aLoginManagerThatNeverAnswersHoldsUpNothing)
{
    const SystemBus bus;
    const support::BusService silent(
        "org.freedesktop.login1", [](const QDBusMessage&) { return QDBusMessage(); }, QDBusConnection::SystemBus);
    start();
    Base::SystemSleep::setEnabled(true);

    const support::TimerLateness lateness;
    paste(m_post.link());
    ASSERT_TRUE(support::waitUntil([&] { return singleStack().state() == SingleMediaStack::DoneState; }));
    std::cout << "longest stall of the GUI thread: " << lateness.longestSeconds() << " s\n";
    // The inhibitor's call gives up after this long: no wait that long was the window's.
    EXPECT_LT(lateness.longest(), std::chrono::seconds(5));
    EXPECT_FALSE(Base::SystemSleep::isPreventing());
}

TEST_F(MainTest, anAccountLinkBecomesOneStackHoweverOftenItIsAdded)
{
    Main& main = start();
    const std::string link = "https://www.tiktok.com/@ana";
    paste(link);
    ASSERT_EQ(main.stackListViewModel()->totalStacksCount(), 1);

    main.filtersViewModel()->setUninterruptedDownload(true);
    paste(link);
    paste("@ana");
    EXPECT_EQ(main.stackListViewModel()->totalStacksCount(), 1);
}

TEST_F(MainTest, aMarkedNameIsSearchedForWithoutItsMark)
{
    m_site.change([](site::World& world) { world.hashtags.push_back({.name = "cats"}); });
    Main& main = start();
    Dravelin::ViewModel::SuggestionsList& suggestions = *main.suggestionsViewModel();

    // The mark only tells the kind of source: the service knows the hashtag and the account by their bare names.
    for (const char* typed : {"#cats", "@ana"}) {
        m_site.forgetRequests();
        main.updateSearchQuery(typed, /*changedByUser=*/true);
        ASSERT_TRUE(support::waitUntil([&] { return !suggestions.searching(); })) << typed;
        const std::vector<site::Request> sent = m_site.requests("/api/discover/");
        ASSERT_FALSE(sent.empty()) << typed;
        for (const site::Request& request : sent)
            EXPECT_EQ(request.parameter("keyWord"), std::string(typed).substr(1)) << request.target;
        EXPECT_FALSE(suggestions.suggestions().isEmpty()) << typed;
    }

    // A mark alone names nothing yet, and starts no search.
    m_site.forgetRequests();
    main.updateSearchQuery("#", /*changedByUser=*/true);
    EXPECT_FALSE(suggestions.searching());
    EXPECT_TRUE(m_site.requests("/api/discover/").empty());
}

// A name or a link as a paste brings it, with blanks around it, is taken as it stands without them, as the single
// video's field takes a link.
TEST_F(MainTest, blanksAroundATypedNameOrLinkAreLeftOut)
{
    Main& main = start();
    for (const std::string pasted : {"zed ", "  ana\t", " https://www.tiktok.com/@ana\n", " #cats "}) {
        SCOPED_TRACE(pasted);
        ASSERT_NO_FATAL_FAILURE(paste(pasted));
    }
    QStringList names;
    for (int row = 0; row < main.stackListViewModel()->totalStacksCount(); ++row)
        names << Dravelin::ViewModel::MediaStackListViewModel::stackAt(main.stackListViewModel()->listFilter(), row)
                     ->title();
    names.sort();
    EXPECT_EQ(names, (QStringList{"ana", "cats", "zed"}));
}

TEST_F(MainTest, anEndWhileTheDiskHoldsTheMakingOfTheLibraryEndsInTime)
{
    // A new library, whose making waits for the disk as the core's task that loads it.
    const std::filesystem::path folder = support::makeTemporaryFolder();
    QSettings().setValue("Settings/outputFolder", folder.c_str());
    // Never let go, as a disk that has stopped answering: the task that makes the library never ends.
    auto& disk = *new support::HeldSyncs;
    create();
    ASSERT_TRUE(support::waitUntil([&] { return std::filesystem::exists(folder / "data.sqlite") && disk.held() > 0; }));

    const auto began = std::chrono::steady_clock::now();
    EXPECT_TRUE(disk.returnsWhileHeld([&] { m_main.reset(); })) << "the end waits for the disk";
    std::cout << "ended after " << std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count()
              << " s\n";
}

/// A step of the user's that closes the core and makes it anew, or ends the program.
using CoreStep = std::function<void()>;

/// What the first step has to reach before the second comes.
enum class Reached
{
    /// The new core's load waits for the library of the old one, which waits for the disk.
    TheLoadWaitsForTheOldLibrary,
    /// A download waits for the disk to store its file.
    TheDiskHoldsASync,
};

TEST_F(MainTest, aCoreMadeAgainWhileTheDiskHoldsTheClosingLibraryHoldsUpNeitherTheWindowNorTheEnd)
{
    const CoreStep restore = [this] { m_main->settingsViewModel()->restore(); };
    const CoreStep move = [this] {
        ASSERT_TRUE(m_main->settingsViewModel()->resetOutputFolder(support::makeTemporaryFolder().c_str()));
    };
    const CoreStep end = [this] { m_main.reset(); };
    const CoreStep download = [this] { paste(m_post.link()); };
    using enum Reached;
    const struct
    {
        const char* name;
        CoreStep first;
        Reached reached;
        CoreStep second;
        /// The end waits for the closing library as long as `ApplicationContext::closingLimit`, by design.
        bool ends = false;
    } sequences[] = {
        {"the settings restored twice", restore, TheLoadWaitsForTheOldLibrary, restore},
        {"another output folder, then the settings restored", move, TheLoadWaitsForTheOldLibrary, restore},
        {"another output folder, then the end", move, TheLoadWaitsForTheOldLibrary, end, /*ends=*/true},
        {"a download, then the settings restored", download, TheDiskHoldsASync, restore},
        {"a download, then the end", download, TheDiskHoldsASync, end, /*ends=*/true},
    };
    const support::CapturedLog log;
    constexpr char loadWaits[] = "waits for the library of an ended context";
    for (const auto& [name, first, reached, second, ends] : sequences) {
        // A new library, whose first writes its close puts into the file.
        QSettings().setValue("Settings/outputFolder", support::makeTemporaryFolder().c_str());
        start();
        const std::size_t waitsBefore = log.count(loadWaits);
        support::HeldSyncs disk;
        const support::TimerLateness lateness;
        first();
        ASSERT_TRUE(support::waitUntil([&] {
            return reached == TheDiskHoldsASync ? disk.held() > 0 : log.count(loadWaits) > waitsBefore;
        })) << name;
        EXPECT_TRUE(disk.returnsWhileHeld([&] { second(); })) << name << " waits for the disk";
        std::cout << name << ", longest stall of the GUI thread: " << lateness.longestSeconds() << " s\n";
        if (!ends) {
            EXPECT_LT(lateness.longest(), std::chrono::seconds(1)) << name;
        }
        disk.release();
        m_main.reset();
    }
}

} // namespace
