#include "LibraryWalk.h"
#include "ScreenReader.h"

#include <support/Desktop.h>
#include <support/NotificationDaemon.h>
#include <support/Process.h>

#include <QDBusConnectionInterface>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <future>
#include <map>
#include <optional>

namespace e2e {
namespace {

namespace fs = std::filesystem;
namespace site = support::site;

/// One action of the user into one fault: what the window must then say, and what must then be so.
struct Pin
{
    const char* name;
    /// Made before the program starts.
    std::function<void(class PinWalk&)> fault;
    std::function<void(PinWalk&)> act;
    /// Texts that the window shows once the action has met the fault, as a screen reader reads them. "{home}" stands
    /// for the home folder, and "{video}" for the one video saved in the single videos' folder.
    std::vector<QString> told;
    /// What the disk, the library and the settings hold after the program has ended.
    std::function<void(PinWalk&)> happened;
    /// Whether the action, such as a run of a subscription or a sign-in, completes before the fault is met: only then
    /// may a notice say "complete".
    bool runCompletes = false;
    /// What the user does next, having read what the window says.
    std::function<void(PinWalk&)> next = [](PinWalk&) {};
};

/// The real program, driven as a user drives it and read as a screen reader reads it.
class ReadAloudWalk : public LibraryWalk
{
public:
    ReadAloudWalk()
    {
        setenv("QT_ACCESSIBILITY", "1", 1);
        setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
    }

    /// Starts the accessibility bus and the program, with `fault` made before, and waits until the program is on the
    /// bus and, unless it starts with its `onboarding`, which loads nothing, until the core has loaded.
    void startRead(const std::function<void()>& fault, bool onboarding = false,
                   const std::vector<std::string>& arguments = {})
    {
        ASSERT_NO_FATAL_FAILURE(startReader());
        if (!onboarding)
            skipOnboarding(withoutPauses);
        fault();
        start(PELMORA_PROGRAM, arguments);
        if (!onboarding) {
            ASSERT_TRUE(coreLoaded());
        }
        ASSERT_TRUE(support::waitUntil([&] { return !m_reader->applications().isEmpty(); }))
            << "the program is not on the accessibility bus";
    }

    /// The accessibility bus, and a screen reader on it, before the program starts.
    void startReader()
    {
        const QString address = startAccessibilityBus(m_bus);
        ASSERT_FALSE(address.isEmpty()) << "the accessibility bus did not start";
        m_reader = std::make_unique<ScreenReader>(address);
    }

    /// Everything that the program's windows show, each name and description on a line of its own, as a screen reader
    /// reads it.
    QString shownTexts() const
    {
        QStringList texts = e2e::shownTexts(*m_reader);
        texts.removeAll(QString());
        return texts.join('\n');
    }

    /// Whether a window of the program is the active one, as the program itself knows.
    bool anyWindowActive() const
    {
        for (const Node& application : m_reader->applications()) {
            for (const Node& window : m_reader->children(application)) {
                if (m_reader->hasState(window, activeState))
                    return true;
            }
        }
        return false;
    }

    /// Whether the one object that has the keyboard is named `name`.
    bool hasTheKeyboard(const QString& name) const
    {
        QStringList focused;
        for (const Node& application : m_reader->applications())
            focused << read(*m_reader, application, "\x01").focused;
        return focused.size() == 1 && focused.front().contains("> '" + name + "' (role");
    }

    // The faults.

    /// The site answers the requests whose path begins with `path` with `status` and a page of its own.
    void answerWith(const std::string& path, int status)
    {
        m_site.tamper([path, status](const site::Request& request, site::Response& response) {
            if (request.path().starts_with(path))
                response = {.status = status, .body = "<html><body>" + std::to_string(status) + "</body></html>"};
        });
    }

    /// The site takes the requests whose path begins with `path` and hangs up without a word.
    void hangUpAt(const std::string& path)
    {
        m_site.tamper([path](const site::Request& request, site::Response& response) {
            if (request.path().starts_with(path)) {
                response.breakAfter = 0;
                response.breakKind = site::Break::Close;
            }
        });
    }

    /// The stored settings send every request through a proxy at a port where nothing listens.
    static void refusingProxy()
    {
        std::ofstream(home() / ".config/pelmora/Pelmora.conf", std::ios::app)
            << "[Proxy]\nmigrationVersion=1\nproxyType=0\nproxyEnabled=true\nproxyHost=127.0.0.1\nproxyPort="
            << support::freePort() << "\n";
    }

    /// The desktop's opener, which shows a folder where no file manager answers on the bus, finds no program for
    /// folders: it says "no method available" and ends with 3.
    void nothingShowsFolders() { m_opened = recordCalls("xdg-open", 3); }

    /// The desktop's opener shows every folder that it is asked to.
    void foldersShown() { m_opened = recordCalls("xdg-open"); }

    /// Where the program keeps its log files, which Help > Open Log Folder shows.
    static fs::path logFolder() { return home() / ".local/share/pelmora/Pelmora/Pelmora"; }

    // The actions.

    /// Types an account's or a track's link into the main field and downloads it, as a user pastes it.
    void subscribeByLink(const std::string& link)
    {
        type(link);
        key("Return");
    }

    /// Waits until the run of a subscription has ended for the `count`-th time.
    void runEnded(std::size_t count = 1) { ASSERT_TRUE(reported(subscriptionFinished, count - 1)) << "no run ended"; }

    /// Subscribes to alice by her link, and waits until the run has ended.
    void subscribeToAlice()
    {
        subscribeByLink(m_aliceLink);
        runEnded();
    }

    /// Chooses to sort the stacks by name in the View menu, which the settings keep: the list sorts by the date added
    /// at first.
    void sortByName()
    {
        key("alt+v");
        key("Up"); // Sort, the last entry
        key("Right");
        key("Down"); // Name, after User-Defined
        key("Return");
    }

    /// Closes every warning that the program shows about its settings, as the user presses Return on each.
    void closeSettingsWarnings()
    {
        ASSERT_TRUE(support::waitUntil([&] {
            if (!shownTexts().contains("Your settings cannot be saved"))
                return true;
            support::run({"xdotool", "key", "Return"});
            return false;
        })) << "the warnings about the settings stay";
    }

    /// Quits, and starts the program again on the same library and settings.
    void restart()
    {
        close();
        start();
        ASSERT_TRUE(coreLoaded());
    }

    /// Exports into `file` through the dialog, which closes whether or not the file can be written.
    void exportTo(const fs::path& file)
    {
        key("shift+ctrl+s");
        ASSERT_TRUE(dialogShown("^Export Subscriptions$"));
        typeFileName(file);
        support::run({"xdotool", "key", "Return"});
        ASSERT_TRUE(dialogGone("^Export Subscriptions$"));
    }

    /// Logs in through the site's log-in page in the sign-in window, whose form submits itself, and waits until the
    /// program has taken the session.
    void logIn()
    {
        const std::size_t before = signIns();
        choose(Menu::Tools, 2);
        ASSERT_TRUE(support::waitUntil([&] { return signIns() > before; })) << "the sign-in never ended";
    }

    /// How many sign-ins the program has taken since it started.
    std::size_t signIns() const
    {
        const std::string output = m_program->output();
        std::size_t count = 0;
        for (std::size_t at = output.find(loginSucceeded); at != std::string::npos;
             at = output.find(loginSucceeded, at + 1))
            ++count;
        return count;
    }

    /// Logs in as `logIn` does, and is in another program's window meanwhile, as a user who waits there for the
    /// program to take the session: the site holds its answer to the session's first page until that window has the
    /// keyboard.
    void logInFromAnotherWindow()
    {
        std::promise<void> release;
        m_site.tamper([held = release.get_future().share()](const site::Request& request, site::Response& response) {
            if (request.path() == "/" && request.cookie("sessionid") == site::World().session)
                response.heldUntil = held;
        });
        support::Process other({"xmessage", "-title", "Notes", "A note of another program"});
        std::string otherWindow;
        ASSERT_TRUE(support::waitUntil([&] { return !(otherWindow = support::shownWindow("^Notes$")).empty(); }))
            << "the other program's window did not come";
        choose(Menu::Tools, 2);
        const auto asked = [&] {
            return std::ranges::any_of(m_site.requests("www.tiktok.com/"), [](const site::Request& request) {
                return request.path() == "/" && request.cookie("sessionid") == site::World().session;
            });
        };
        const bool held = support::waitUntil(asked);
        bool left = false;
        if (held) {
            support::activateWindow(otherWindow);
            // The program learns of it some tenths of a second after the window manager has moved the keyboard.
            left = support::waitUntil([&] { return !anyWindowActive(); });
        }
        release.set_value();
        ASSERT_TRUE(held) << "the program never asked for the session's first page";
        ASSERT_TRUE(left) << "the program's window stays active beside the other program's";
        ASSERT_TRUE(support::waitUntil([&] { return signIns() > 0; })) << "the sign-in never ended";
        m_site.tamper({});
    }

    /// The desktop's notification daemon, on the session bus by the time this returns.
    void startNotificationDaemon()
    {
        m_notifications.emplace();
        ASSERT_TRUE(support::waitUntil([] {
            return QDBusConnection::sessionBus()
                .interface()
                ->isServiceRegistered("org.freedesktop.Notifications")
                .value();
        })) << "the notification daemon did not start:\n"
            << m_notifications->errors();
    }

    /// Tools, Log Out, and the question's Log Out, which has the focus.
    void logOut()
    {
        choose(Menu::Tools, 2);
        ASSERT_TRUE(support::waitUntil([&] { return shownTexts().contains("Are you sure you want to log out?"); }))
            << "Log Out asked nothing";
        key("Return");
    }

    /// Gives the keyboard to alice's stack, the eighth stop of Tab, once the window lists it.
    void tabToAlicesStack()
    {
        ASSERT_TRUE(support::waitUntil([&] { return shownTexts().contains(aliceStack); }))
            << "the window lists no stack of alice:\n"
            << shownTexts().toStdString();
        constexpr int stopsBeforeTheStack = 7;
        for (int stop = 0; stop <= stopsBeforeTheStack; ++stop)
            key("Tab");
    }

    /// Removes the one subscription by its stack's Delete, and the question's Remove after Cancel, as the user does
    /// once its run has ended.
    void removeTheStack()
    {
        ASSERT_NO_FATAL_FAILURE(tabToAlicesStack());
        key("Delete");
        ASSERT_TRUE(support::waitUntil([&] { return shownTexts().contains("Remove"); })) << "Delete asked nothing";
        key("Tab");
        key("Return");
        ASSERT_TRUE(reported(stackRemoved, 0)) << "the stack was not removed";
    }

    /// Edit, Remove All Subscriptions, the last entry, and the question's Remove, which has the focus.
    void removeAll()
    {
        ASSERT_TRUE(support::waitUntil([&] { return shownTexts().contains(aliceStack); }))
            << "the window lists no stack of alice";
        key("alt+e");
        key("Up");
        key("Return");
        ASSERT_TRUE(support::waitUntil([&] {
            return shownTexts().contains("Are you sure that you want to remove all subscriptions?");
        })) << "Remove All Subscriptions asked nothing";
        key("Return");
    }

    /// Help, Open Log Folder: Help Center and Support are not offered without the maker's servers.
    void openLogFolder() { choose(Menu::Help, 1); }

    /// The stack's menu by Shift+F10, and its Show in Folder, after Show Details.
    void showTheStacksFolder()
    {
        ASSERT_NO_FATAL_FAILURE(tabToAlicesStack());
        key("shift+F10");
        key("Down");
        key("Down");
        key("Return");
    }

    /// Saves the post by its link pasted into the main field, which opens the window that tells of it at once, and
    /// presses Show in Folder there, which the window gives the keyboard to once it has the file.
    void saveThePostAndShowIt(const std::function<void()>& beforeShowing = [] {})
    {
        subscribeByLink(m_post.link());
        ASSERT_TRUE(saved(m_post.savedFiles("Single videos")));
        // The window draws its buttons, and gives the keyboard to the first, once it has the file: a Tab before is
        // taken on its close button.
        ASSERT_TRUE(support::waitUntil([&] { return hasTheKeyboard("Show in Folder"); }))
            << "Show in Folder never takes the keyboard";
        beforeShowing();
        key("Return");
    }

    /// The one video that `saveThePostAndShowIt` saved.
    static fs::path savedVideo()
    {
        const std::vector<std::string> videos = filesEndingWith(outputFolder() / "Single videos", ".mp4");
        return videos.size() == 1 ? outputFolder() / "Single videos" / videos.front() : fs::path();
    }

    /// The folders that the desktop was asked to show, a line each, since `nothingShowsFolders` or
    /// `foldersShown`.
    std::vector<std::string> shownFolders() const { return recordedCalls(m_opened); }

    /// File, which F10 opens at Open Directory..., the folder typed into the dialog and Return.
    void chooseOutputFolder(const fs::path& folder)
    {
        key("F10");
        key("Return");
        m_fileDialog = shownDialog("^Save To$");
        ASSERT_FALSE(m_fileDialog.empty()) << "no Save To dialog came";
        typeFileName(folder);
        support::run({"xdotool", "key", "Return"});
    }

    /// The Save To dialog that `chooseOutputFolder` opened last.
    const std::string& fileDialog() const { return m_fileDialog; }

    /// Chooses the folder, and resets the output folder to it in the question that follows, once that has named
    /// where the downloads go.
    void changeOutputFolderTo(const fs::path& folder)
    {
        ASSERT_NO_FATAL_FAILURE(chooseOutputFolder(folder));
        const QString question = placed("All future downloads will be saved to \"{home}/") +
                                 QString::fromStdString((folder / "Pelmora").lexically_relative(home()).string()) +
                                 "\".";
        ASSERT_TRUE(support::waitUntil([&] { return shownTexts().contains(question); }))
            << "no question names " << question.toStdString() << ":\n"
            << shownTexts().toStdString();
        key("Return"); // Reset, which has the focus
    }

    /// The output folder that the settings keep; empty for the default one.
    std::string storedOutputFolder() const
    {
        const std::string settings = settingsText();
        const std::size_t at = settings.find("\noutputFolder=");
        return at == std::string::npos ? std::string()
                                       : settings.substr(at + 14, settings.find('\n', at + 14) - (at + 14));
    }

    void expectAliceGoneFromTheWindow()
    {
        EXPECT_TRUE(support::waitUntil([&] { return !shownTexts().contains(aliceStack); }))
            << "the window still lists the removed stack:\n"
            << shownTexts().toStdString();
    }

    /// The subscription is gone from the library, for good, and the files saved before stay whole.
    void expectAliceRemovedAndHerFilesKept(bool runCompleted)
    {
        EXPECT_EQ(subscriptionRow(), "") << "the library still holds the removed subscription";
        EXPECT_THAT(filesEndingWith(outputFolder(), ".part"), testing::IsEmpty());
        if (runCompleted) {
            EXPECT_THAT(site::missingFiles(outputFolder(), m_alice.savedFiles()), testing::IsEmpty());
        }
    }

    /// Sets a proxy with a password on the preferences' third page, as the user types it, and applies it.
    void setProxyWithPassword()
    {
        choose(Menu::Tools, 3);
        ASSERT_TRUE(support::waitUntil([&] { return shownTexts().contains("Preferences"); }))
            << "the preferences did not open";
        key("ctrl+Tab");
        key("ctrl+Tab");
        // The type has the keyboard; the host, port, user and password follow it.
        for (const std::string& field :
             {std::string("localhost"), std::string("3128"), std::string("walker"), std::string(proxyPassword)}) {
            key("Tab");
            type(field);
        }
        key("Return");
    }

    /// The desktop's keyring, unlocked, on the session bus: the program keeps its secrets there from then on.
    void startKeyring()
    {
        m_keyring.emplace(
            support::Command{"sh", "-c", "exec gnome-keyring-daemon -f --unlock -c secrets <<E\npassword\nE"});
        ASSERT_TRUE(support::waitUntil([] {
            return QDBusConnection::sessionBus().interface()->isServiceRegistered("org.freedesktop.secrets").value();
        })) << "the keyring did not start:\n"
            << m_keyring->errors();
    }

    /// What the keyring holds under the session's key, as the secret service lists it: its unlocked and its locked
    /// items.
    static std::string keyringEntriesOfTheSession()
    {
        return support::run({"gdbus", "call", "--session", "--dest", "org.freedesktop.secrets", "--object-path",
                             "/org/freedesktop/secrets", "--method", "org.freedesktop.Secret.Service.SearchItems",
                             "{'user': 'Settings/SessionIdCookies'}"});
    }

    static bool keyringHoldsTheSession()
    {
        return keyringEntriesOfTheSession().find("objectpath") != std::string::npos;
    }

    /// Where the program keeps its secrets, as the desktop here has no keyring.
    static fs::path secretsFolder() { return home() / ".local/share/pelmora/Pelmora/secrets"; }

    // What happened.

    /// The files below `folder` whose names end with `extension`, `.part` files included.
    static std::vector<std::string> filesEndingWith(const fs::path& folder, const std::string& extension)
    {
        std::vector<std::string> found;
        if (!fs::exists(folder))
            return found;
        for (const std::string& file : support::listFiles(folder))
            if (file.ends_with(extension))
                found.push_back(file);
        return found;
    }

    void expectNoMediaSaved(const fs::path& folder)
    {
        EXPECT_THAT(filesEndingWith(folder, ".mp4"), testing::IsEmpty()) << "a video was saved";
        EXPECT_THAT(filesEndingWith(folder, ".part"), testing::IsEmpty()) << "a partial file was left";
        EXPECT_EQ(sql("SELECT count(*) FROM MediaItems WHERE downloaded = 1"), "0\n") << "the library claims a file";
    }

    /// The run saved nothing, and the subscription stays in the library.
    void expectAliceListedWithNothingSaved()
    {
        expectNoMediaSaved(outputFolder());
        EXPECT_EQ(subscriptionRow(), "alice\n");
    }

    /// The names of the subscriptions in the library.
    static std::string subscriptionRow() { return sql("SELECT name FROM Subscriptions"); }

    /// `told` with the places that it stands for, as the program names them.
    static QString placed(QString told)
    {
        told.replace("{home}", QString::fromStdString(home().string()));
        return told.replace("{video}", QString::fromStdString(savedVideo().string()));
    }

protected:
    std::unique_ptr<support::Process> m_bus;
    std::optional<support::Process> m_keyring;
    std::optional<support::NotificationDaemon> m_notifications;
    std::unique_ptr<ScreenReader> m_reader;
    std::string m_settingsBefore;
    std::string m_fileDialog;
    /// Where the stand-in of the desktop's opener writes what it was asked to open.
    fs::path m_opened;
    const site::Post& m_post = m_alice.posts.front();
    const std::string m_postPath = "/@" + m_post.author + "/video/" + m_post.id;
    const std::string m_aliceLink = "https://www.tiktok.com/@" + m_alice.name;
    /// Holds the answers of the feed that a case holds until its own moment.
    std::promise<void> m_feedRelease;
    const std::shared_future<void> m_feedHeld = m_feedRelease.get_future().share();
    static constexpr char proxyPassword[] = "pass.word-9";
    static constexpr char loginSucceeded[] = "[Login] Authorization success";
    static constexpr char stackRemoved[] = "ec=MediaStack&ea=Remove";
    /// How the window names alice's stack.
    static constexpr char aliceStack[] = "@alice";
};

/// The actions of the window, each into the faults that the test world makes for it, driven through the real program:
/// what the window says is what happened, and nothing tells of a success that was not.
class PinWalk : public ReadAloudWalk, public testing::WithParamInterface<Pin>
{
public:
    /// The table of cases, each named for the test that runs it.
    static const std::vector<Pin>& pins();
};

/// The check that the desktop was asked to show the folder, and no other.
std::function<void(PinWalk&)> askedToShow(std::function<fs::path()> folder)
{
    return [folder = std::move(folder)](PinWalk& walk) {
        EXPECT_THAT(walk.shownFolders(), testing::ElementsAre(folder().string()));
    };
}

/// The check that the desktop was asked to show nothing, as what was to be shown is gone.
std::function<void(PinWalk&)> askedToShowNothing(const char* what)
{
    return [what](PinWalk& walk) {
        EXPECT_THAT(walk.shownFolders(), testing::IsEmpty()) << what << " that is gone was shown";
    };
}

const std::vector<Pin>& PinWalk::pins()
{
    static const std::vector<Pin> table{
        {"linkOfAPostThatIsGone",
         [](PinWalk& walk) { walk.answerWith(walk.m_postPath, 404); },
         [](PinWalk& walk) { walk.downloadByLink(walk.m_post.link()); },
         {"This post does not exist"},
         [](PinWalk& walk) { walk.expectNoMediaSaved(outputFolder() / "Single videos"); }},
        {"linkOfAPostWhileTheSiteFails",
         [](PinWalk& walk) { walk.answerWith(walk.m_postPath, 503); },
         [](PinWalk& walk) { walk.downloadByLink(walk.m_post.link()); },
         {"The video information couldn't be retrieved"},
         [](PinWalk& walk) { walk.expectNoMediaSaved(outputFolder() / "Single videos"); }},
        {"linkIntoAFullDisk",
         [](PinWalk&) { PinWalk::fill(outputFolder() / "Single videos"); },
         [](PinWalk& walk) { walk.downloadByLink(walk.m_post.link()); },
         {"Not enough disk space"},
         [](PinWalk& walk) { walk.expectNoMediaSaved(outputFolder() / "Single videos"); }},
        {"linkIntoAReadOnlyFolder",
         [](PinWalk&) { PinWalk::shut(outputFolder() / "Single videos"); },
         [](PinWalk& walk) { walk.downloadByLink(walk.m_post.link()); },
         {"Single videos: read-only file system."},
         [](PinWalk& walk) { walk.expectNoMediaSaved(outputFolder() / "Single videos"); }},
        {"subscribeWhileTheSiteHangsUp",
         [](PinWalk& walk) { walk.hangUpAt("/@alice"); },
         &PinWalk::subscribeToAlice,
         {"Failed to download clips from @alice."},
         &PinWalk::expectAliceListedWithNothingSaved},
        {"subscribeWhileTheFeedFails",
         [](PinWalk& walk) { walk.answerWith("/api/post/item_list", 503); },
         &PinWalk::subscribeToAlice,
         {"Failed to download clips from @alice."},
         &PinWalk::expectAliceListedWithNothingSaved},
        {"subscribeIntoAFullDisk",
         [](PinWalk&) { PinWalk::fill(outputFolder() / "alice"); },
         &PinWalk::subscribeToAlice,
         {"Not enough free disk space in {home}/Videos/Pelmora/alice."},
         &PinWalk::expectAliceListedWithNothingSaved},
        {"subscribeIntoAReadOnlyFolder",
         [](PinWalk&) { PinWalk::shut(outputFolder() / "alice"); },
         &PinWalk::subscribeToAlice,
         {"alice: read-only file system."},
         &PinWalk::expectAliceListedWithNothingSaved},
        {"subscribeThroughAProxyThatRefuses",
         [](PinWalk&) { PinWalk::refusingProxy(); },
         &PinWalk::subscribeToAlice,
         {"Proxy Unavailable", "takes no connection"},
         [](PinWalk& walk) {
             walk.expectAliceListedWithNothingSaved();
             EXPECT_THAT(walk.m_site.requests(), testing::IsEmpty()) << "a request went around the proxy";
         }},
        {"pauseAllMidRun",
         [](PinWalk& walk) {
             // Each page of the feed comes a second late, so that the run is midway when it is paused.
             walk.m_site.tamper([](const site::Request& request, site::Response& response) {
                 if (request.path().starts_with("/api/post/item_list"))
                     response.delay = std::chrono::seconds(1);
             });
         },
         [](PinWalk& walk) {
             walk.subscribeByLink(walk.m_aliceLink);
             ASSERT_TRUE(support::waitUntil([&] { return !walk.m_site.requests("/api/post/item_list").empty(); }));
             walk.key("ctrl+p");
             walk.runEnded();
         },
         {"Paused"},
         [](PinWalk&) { EXPECT_EQ(PinWalk::subscriptionRow(), "alice\n"); }},
        {"exportIntoAReadOnlyFolder",
         [](PinWalk&) { PinWalk::shut(home() / "shut"); },
         [](PinWalk& walk) {
             walk.subscribeToAlice();
             walk.exportTo(home() / "shut/library.dvl");
         },
         {"library.dvl cannot be written: Read-only file system."},
         [](PinWalk&) { EXPECT_FALSE(fs::exists(home() / "shut/library.dvl")); },
         true},
        {"exportIntoAFullDisk",
         [](PinWalk&) { PinWalk::fill(home() / "full"); },
         [](PinWalk& walk) {
             walk.subscribeToAlice();
             walk.exportTo(home() / "full/library.dvl");
         },
         {"library.dvl cannot be written: No space left on device."},
         [](PinWalk&) { EXPECT_FALSE(fs::exists(home() / "full/library.dvl")); },
         true},
        {"updateAllWhileTheFeedFails",
         [](PinWalk&) {},
         [](PinWalk& walk) {
             walk.subscribeToAlice();
             walk.restart();
             walk.answerWith("/api/post/item_list", 503);
             walk.key("F5");
             walk.runEnded();
         },
         {"Failed to download clips from @alice."},
         [](PinWalk& walk) {
             EXPECT_THAT(site::missingFiles(outputFolder(), walk.m_alice.savedFiles()), testing::IsEmpty())
                 << "the files of the run before are not whole";
             EXPECT_THAT(filesEndingWith(outputFolder(), ".part"), testing::IsEmpty());
         }},
        {"settingsChangeOnAFullDisk",
         [](PinWalk& walk) {
             PinWalk::fill(home() / ".config/pelmora");
             walk.m_settingsBefore = walk.settingsText();
         },
         // The start's own writes meet the fault first, and the window tells that no change is kept.
         [](PinWalk&) {},
         {"Your settings cannot be saved", "Pelmora.conf cannot be written: No space left on device",
          "ApplicationDirectories.conf cannot be written: No space left on device"},
         [](PinWalk& walk) { EXPECT_EQ(walk.settingsText(), walk.m_settingsBefore); },
         false,
         [](PinWalk& walk) {
             // Each file in one warning, not one warning on top of the other.
             EXPECT_EQ(walk.shownTexts().count("Your settings cannot be saved"), 1) << walk.shownTexts().toStdString();
             walk.closeSettingsWarnings();
             walk.sortByName();
         }},
        {"logIn",
         [](PinWalk&) {},
         &PinWalk::logIn,
         {"Authorization completed", "You are logged in as me"},
         [](PinWalk&) { EXPECT_THAT(storedSession(), testing::HasSubstr(site::World().session)); },
         true},
        {"logOutAfterALogIn",
         [](PinWalk&) {},
         [](PinWalk& walk) {
             walk.logIn();
             ASSERT_TRUE(support::waitUntil([&] { return walk.shownTexts().contains("You are logged in as me"); }));
             walk.logOut();
             ASSERT_TRUE(support::waitUntil([] { return storedSession().empty(); }));
             walk.clickTheBell();
             ASSERT_TRUE(support::waitUntil([&] {
                 const QString shown = walk.shownTexts();
                 return shown.contains("Clear All") || shown.contains("No notifications yet");
             })) << "the list of notices did not open:\n"
                 << walk.shownTexts().toStdString();
         },
         {},
         [](PinWalk&) { EXPECT_EQ(storedSession(), ""); },
         false,
         [](PinWalk& walk) {
             EXPECT_FALSE(walk.shownTexts().contains("You are logged in as")) << walk.shownTexts().toStdString();
         }},
        {"logOutAfterALogInThatTheDesktopTold",
         [](PinWalk& walk) { walk.startNotificationDaemon(); },
         [](PinWalk& walk) {
             walk.logInFromAnotherWindow();
             ASSERT_TRUE(support::waitUntil([&] {
                 return walk.m_notifications->shown().find("|Authorization completed|You are logged in as me|") !=
                        std::string::npos;
             })) << "the desktop was told nothing of the sign-in:\n"
                 << walk.m_notifications->shown();
             walk.logOut();
             ASSERT_TRUE(support::waitUntil([] { return storedSession().empty(); }));
         },
         {},
         [](PinWalk&) { EXPECT_EQ(storedSession(), ""); },
         // The sign-in before it did.
         true,
         [](PinWalk& walk) {
             EXPECT_TRUE(support::waitUntil([&] { return !walk.shownTexts().contains("You are logged in as"); }))
                 << walk.shownTexts().toStdString();
             EXPECT_TRUE(support::waitUntil([] { return support::NotificationDaemon::displayed() == 0; }))
                 << "the desktop still says that the user is logged in";
         }},
        {"logOutWithTheSecretsReadOnly",
         [](PinWalk&) {},
         [](PinWalk& walk) {
             walk.logIn();
             ASSERT_THAT(storedSession(), testing::HasSubstr(site::World().session));
             PinWalk::shut(secretsFolder());
             walk.logOut();
         },
         {"Your login stays stored", "secrets: Read-only file system", "removes it at its next start"},
         [](PinWalk&) { EXPECT_EQ(storedSession(), "") << "the next start left the session stored"; },
         // The sign-in before it did.
         true,
         [](PinWalk& walk) {
             EXPECT_THAT(storedSession(), testing::HasSubstr(site::World().session));
             // The disk takes writes again, and the next start finishes the sign-out.
             support::run({"umount", secretsFolder().string()});
             walk.restart();
             EXPECT_TRUE(support::waitUntil([] { return storedSession().empty(); }));
         }},
        {"logInAndOutAgainWithTheSecretsReadOnly",
         [](PinWalk&) {},
         [](PinWalk& walk) {
             walk.logIn();
             PinWalk::shut(secretsFolder());
             walk.logOut();
             ASSERT_TRUE(support::waitUntil([&] { return walk.shownTexts().contains("Your login stays stored"); }));
             walk.logIn();
             ASSERT_TRUE(support::waitUntil([&] { return walk.shownTexts().contains("Your login cannot be stored"); }))
                 << walk.shownTexts().toStdString();
             walk.logOut();
         },
         {"Your login stays stored", "removes it at its next start"},
         [](PinWalk&) {},
         true,
         [](PinWalk& walk) {
             EXPECT_TRUE(support::waitUntil([&] { return !walk.shownTexts().contains("Your login cannot be stored"); }))
                 << "the notice that the user stays logged in stays:\n"
                 << walk.shownTexts().toStdString();
             support::run({"umount", secretsFolder().string()});
         }},
        {"logOutWhileTheKeyringThatHoldsTheSessionIsSilent",
         [](PinWalk& walk) { walk.startKeyring(); },
         [](PinWalk& walk) {
             walk.logIn();
             ASSERT_TRUE(support::waitUntil(&PinWalk::keyringHoldsTheSession)) << keyringEntriesOfTheSession();
             // Stopped, it takes calls and answers none, as a keyring that waits for its password.
             walk.m_keyring->signal(SIGSTOP);
             walk.logOut();
         },
         {"Your login stays stored", "the desktop's keyring did not answer and still holds it",
          "removes it at its next start"},
         [](PinWalk&) { EXPECT_FALSE(keyringHoldsTheSession()) << "the next start left the session in the keyring"; },
         // The sign-in before it did.
         true,
         [](PinWalk& walk) {
             EXPECT_EQ(storedSession(), "") << "a read would still find the session";
             // The keyring answers again once this run has ended, which can then remove nothing more.
             walk.close();
             walk.m_keyring->signal(SIGCONT);
             walk.start();
             ASSERT_TRUE(walk.coreLoaded());
             EXPECT_TRUE(support::waitUntil([] { return !keyringHoldsTheSession(); })) << keyringEntriesOfTheSession();
             EXPECT_FALSE(walk.shownTexts().contains("Your login stays stored"));
         }},
        {"proxyPasswordWithTheSecretsReadOnly",
         [](PinWalk&) { PinWalk::shut(secretsFolder()); },
         &PinWalk::setProxyWithPassword,
         {"The proxy password cannot be stored", "secrets: Read-only file system"},
         [](PinWalk& walk) {
             EXPECT_EQ(storedSecret("Proxy%2FproxyPassword"), "");
             EXPECT_THAT(walk.settingsText(), testing::Not(testing::HasSubstr(proxyPassword)))
                 << "the password went into the settings";
             EXPECT_THAT(walk.settingsText(), testing::HasSubstr("proxyHost=localhost"));
         }},
        {"removeAStackWhoseFolderIsReadOnly",
         [](PinWalk&) {},
         [](PinWalk& walk) {
             walk.subscribeToAlice();
             PinWalk::shut(outputFolder() / "alice");
             walk.removeTheStack();
         },
         {},
         [](PinWalk& walk) { walk.expectAliceRemovedAndHerFilesKept(true); },
         true,
         [](PinWalk& walk) { walk.expectAliceGoneFromTheWindow(); }},
        {"removeAllWhileOneRuns",
         [](PinWalk& walk) {
             // The feed answers once the stack has gone, so that the run is midway when it is removed.
             walk.m_site.tamper([held = walk.m_feedHeld](const site::Request& request, site::Response& response) {
                 if (request.path().starts_with("/api/post/item_list"))
                     response.heldUntil = held;
             });
         },
         [](PinWalk& walk) {
             walk.subscribeByLink(walk.m_aliceLink);
             ASSERT_TRUE(support::waitUntil([&] { return !walk.m_site.requests("/api/post/item_list").empty(); }));
             walk.removeAll();
         },
         {},
         [](PinWalk& walk) { walk.expectAliceRemovedAndHerFilesKept(false); },
         false,
         [](PinWalk& walk) {
             walk.expectAliceGoneFromTheWindow();
             walk.m_feedRelease.set_value();
         }},
        {"openLogFolderWhereNothingShowsFolders",
         [](PinWalk& walk) { walk.nothingShowsFolders(); },
         &PinWalk::openLogFolder,
         {"Can't show the folder",
          "No file manager on this computer could show {home}/.local/share/pelmora/Pelmora/Pelmora."},
         askedToShow(logFolder)},
        {"openLogFolderThatIsGone",
         [](PinWalk& walk) { walk.foldersShown(); },
         [](PinWalk& walk) {
             fs::remove_all(logFolder());
             walk.openLogFolder();
         },
         {"{home}/.local/share/pelmora/Pelmora/Pelmora is no longer there: it was moved or deleted."},
         askedToShowNothing("a folder")},
        {"showTheStacksFolderWhereNothingShowsFolders",
         [](PinWalk& walk) { walk.nothingShowsFolders(); },
         [](PinWalk& walk) {
             walk.subscribeToAlice();
             walk.showTheStacksFolder();
         },
         {"Can't show the folder", "No file manager on this computer could show {home}/Videos/Pelmora/alice."},
         askedToShow([] { return outputFolder() / "alice"; }),
         true},
        {"showTheStacksFolderThatIsGone",
         [](PinWalk& walk) { walk.foldersShown(); },
         [](PinWalk& walk) {
             walk.subscribeToAlice();
             fs::remove_all(outputFolder() / "alice");
             walk.showTheStacksFolder();
         },
         {"{home}/Videos/Pelmora/alice is no longer there: it was moved or deleted."},
         askedToShowNothing("a folder"),
         true},
        {"showASavedPostWhereNothingShowsFolders",
         [](PinWalk& walk) { walk.nothingShowsFolders(); },
         [](PinWalk& walk) { walk.saveThePostAndShowIt(); },
         {"Can't show the folder", "No file manager on this computer could show {video}."},
         askedToShow([] { return outputFolder() / "Single videos"; }),
         true},
        {"showASavedPostThatIsGone",
         [](PinWalk& walk) { walk.foldersShown(); },
         [](PinWalk& walk) { walk.saveThePostAndShowIt([] { fs::remove(savedVideo()); }); },
         {"is no longer there: it was moved or deleted. Paste the post's link to download it again."},
         askedToShowNothing("a file"),
         true},
        {"changeTheOutputFolderToAReadOnlyOne",
         [](PinWalk&) { PinWalk::shut(home() / "shut"); },
         [](PinWalk& walk) { walk.changeOutputFolderTo(home() / "shut"); },
         {"The library cannot be opened",
          "Pelmora cannot write to the output folder {home}/shut/Pelmora: read-only file system. Make it writable and "
          "try again, or choose another output folder."},
         [](PinWalk& walk) {
             EXPECT_FALSE(fs::exists(home() / "shut/Pelmora"));
             EXPECT_EQ(walk.storedOutputFolder(), (home() / "shut/Pelmora").string());
         }},
        {"changeTheOutputFolderToOneWhoseLibraryJournalIsReadOnly",
         [](PinWalk&) {
             const fs::path journal = home() / "journaled/Pelmora/data.sqlite-journal";
             support::writeFile(journal, "");
             support::run({"mount", "--bind", journal.string(), journal.string()});
             support::run({"mount", "-o", "remount,bind,ro", journal.string()});
         },
         [](PinWalk& walk) { walk.changeOutputFolderTo(home() / "journaled"); },
         {"The library cannot be opened",
          "Pelmora cannot read and write the library's journal {home}/journaled/Pelmora/data.sqlite-journal: "
          "read-only file system. Make it writable and try again, or choose another output folder."},
         [](PinWalk& walk) {
             // Left as it is, and no library was made beside it.
             EXPECT_TRUE(fs::exists(home() / "journaled/Pelmora/data.sqlite-journal"));
             EXPECT_FALSE(fs::exists(home() / "journaled/Pelmora/data.sqlite"));
             EXPECT_EQ(walk.storedOutputFolder(), (home() / "journaled/Pelmora").string());
         }},
        {"changeTheOutputFolderToOneOnAFullDisk",
         [](PinWalk&) { PinWalk::fill(home() / "full"); },
         [](PinWalk& walk) { walk.changeOutputFolderTo(home() / "full"); },
         {"The library cannot be opened", "There is no space left on the disk of the output folder "
                                          "{home}/full/Pelmora. Free some space and try again, or choose another "
                                          "output folder."},
         // A file left from the attempt would read as a damaged library once there is room again.
         [](PinWalk&) { EXPECT_FALSE(fs::exists(home() / "full/Pelmora/data.sqlite")); }},
        {"changeTheOutputFolderToALinkLeadingOutsideToNothing",
         [](PinWalk&) {
             fs::create_directories(home() / "linked");
             fs::create_directory_symlink(home() / "gone", home() / "linked/Pelmora");
         },
         [](PinWalk& walk) { walk.changeOutputFolderTo(home() / "linked"); },
         {"The library cannot be opened",
          "The output folder {home}/linked/Pelmora is a link to a place that is not there. If that is on a drive "
          "that is not connected, connect it and try again. The link was left as it is: mend it, or choose another "
          "output folder."},
         [](PinWalk&) {
             EXPECT_TRUE(fs::is_symlink(home() / "linked/Pelmora"));
             EXPECT_FALSE(fs::exists(home() / "gone"));
         }},
        {"changeTheOutputFolderToAMissingOne",
         [](PinWalk&) {},
         [](PinWalk& walk) { walk.chooseOutputFolder(home() / "missing"); },
         {"Directory not found."},
         [](PinWalk& walk) {
             EXPECT_EQ(walk.storedOutputFolder(), "");
             EXPECT_FALSE(fs::exists(home() / "missing"));
         },
         false,
         [](PinWalk& walk) {
             // The warning's OK once the warning holds the keyboard, and the dialog's Cancel once the dialog has it
             // back: a key typed before that lands in the other window.
             const std::string warning = support::messageInFront(walk.fileDialog());
             ASSERT_FALSE(warning.empty()) << "no warning stands in front of the Save To dialog";
             support::pressKeys(warning, {"Return"});
             support::pressKeys(walk.fileDialog(), {"Escape"});
             EXPECT_TRUE(walk.dialogGone("^Save To$"));
         }},
        {"changeTheOutputFolderToOneWhereAFileStands",
         [](PinWalk&) { support::writeFile(home() / "holder/Pelmora", "notes"); },
         [](PinWalk& walk) { walk.changeOutputFolderTo(home() / "holder"); },
         {"The library cannot be opened", "The output folder {home}/holder/Pelmora is a file, not a folder. It was "
                                          "left as it is. Choose another output folder."},
         [](PinWalk&) { EXPECT_EQ(support::readFile(home() / "holder/Pelmora"), "notes"); }},
        {"importOfAFileThatIsNoExport",
         [](PinWalk&) { support::writeFile(home() / "notes.dvl", "shopping: milk, eggs"); },
         [](PinWalk& walk) {
             ASSERT_TRUE(walk.chooseFile("shift+ctrl+o", "^Import Subscriptions$", home() / "notes.dvl"));
         },
         {"The file is no export of subscriptions, or is damaged"},
         [](PinWalk&) { EXPECT_EQ(PinWalk::subscriptionRow(), ""); }},
    };
    return table;
}

TEST_P(PinWalk, theWindowSaysWhatHappened)
{
    const Pin& pin = GetParam();
    ASSERT_NO_FATAL_FAILURE(startRead([&] { pin.fault(*this); }));

    pin.act(*this);
    QString shown;
    for (const QString& told : pin.told) {
        const QString text = placed(told);
        EXPECT_TRUE(support::waitUntil([&] { return (shown = shownTexts()).contains(text); }))
            << "the window never says \"" << text.toStdString() << "\"; it says:\n"
            << shown.toStdString();
    }
    if (pin.told.empty())
        shown = shownTexts();
    shoot(std::string("pin-") + pin.name);
    if (!pin.runCompletes) {
        EXPECT_FALSE(shown.contains("complete", Qt::CaseInsensitive)) << "the window tells of a success:\n"
                                                                      << shown.toStdString();
    }

    pin.next(*this);
    close();
    pin.happened(*this);
}

INSTANTIATE_TEST_SUITE_P(Faults, PinWalk, testing::ValuesIn(PinWalk::pins()),
                         [](const testing::TestParamInfo<Pin>& info) { return std::string(info.param.name); });

/// Something that stands in front of the main window's content, and a notice that comes while it is open.
struct Front
{
    const char* name;
    /// Made before the program starts.
    std::function<void(class NoticeWalk&)> fault;
    /// Opens what stands in front, and makes the notice come while it is open.
    std::function<void(NoticeWalk&)> open;
    /// The notice's title, and the name of what stands in front, as a screen reader reads them.
    QString notice;
    QString front;
    /// Whether what stands in front is a window of its own, modal to the program: the notice then shows beside it in
    /// the main window, and is reached there once it has closed.
    bool ownWindow = false;
    /// Whether the program starts with its onboarding, over which what stands in front opens.
    bool onboarding = false;
    /// The role of what stands in front, where something else of its name may show, as a part of the window behind.
    std::optional<uint> frontRole;
    /// What the program is started with, besides what every start is.
    std::function<std::vector<std::string>()> arguments = [] { return std::vector<std::string>(); };
};

void PrintTo(const Front& front, std::ostream* out)
{
    *out << front.name;
}

/// A notice that comes while a dialog of the main window is open is seen in front of it, and the user reaches it
/// there by the keyboard and by the mouse without closing the dialog.
class NoticeWalk : public ReadAloudWalk, public testing::WithParamInterface<Front>
{
public:
    static const std::vector<Front>& fronts();

    std::optional<Node> shownNotice(const QString& title) const { return findShown(*m_reader, title, alertRole); }

    /// The first shown object below `node` that a screen reader reads as `name` in `role`.
    std::optional<Node> shownBelow(const Node& node, const QString& name, uint role) const
    {
        QList<Node> pending = m_reader->children(node);
        while (!pending.isEmpty()) {
            const Node below = pending.takeFirst();
            if (!m_reader->hasState(below, showingState))
                continue;
            if (m_reader->name(below) == name && m_reader->role(below) == role)
                return below;
            pending << m_reader->children(below);
        }
        return std::nullopt;
    }

    /// Where the one object that has the keyboard is, by the names of the objects that hold it; empty while none or
    /// several say that they have it.
    QString keyboardPlace() const
    {
        QStringList focused;
        for (const Node& application : m_reader->applications())
            focused << read(*m_reader, application, "\x01").focused;
        return focused.size() == 1 ? focused.front() : QString();
    }

    /// Presses Tab until the keyboard is on a button of the notice titled `title`, each time once it has moved; false
    /// if it comes round without, or stays where it was.
    [[nodiscard]] bool tabToTheNotice(const QString& title)
    {
        constexpr int mostStops = 40;
        const QString inTheNotice = "> '" + title + "' (role " + QString::number(alertRole) + ") > ";
        QString place = keyboardPlace();
        for (int stop = 0; stop < mostStops && !place.contains(inTheNotice); ++stop) {
            const QString before = place;
            key("Tab");
            if (!support::waitUntil([&] { return (place = keyboardPlace()) != before && !place.isEmpty(); }))
                return false;
        }
        return place.contains(inTheNotice);
    }

    /// Alice's folder, which her run cannot write: the notice that tells of it stays until the user closes it.
    static void shutAlicesFolder() { shut(outputFolder() / "alice"); }

    /// Subscribes to alice with her feed held, opens what stands in front by `openFront` while the run waits for it,
    /// and lets the run meet her folder that `shutAlicesFolder` made read-only, which a notice tells of.
    void failARunBehind(const std::function<void()>& openFront)
    {
        m_site.tamper([held = m_feedHeld](const site::Request& request, site::Response& response) {
            if (request.path().starts_with("/api/post/item_list"))
                response.heldUntil = held;
        });
        subscribeByLink(m_aliceLink);
        // The stack is listed by then.
        ASSERT_TRUE(support::waitUntil([&] { return !m_site.requests("/api/post/item_list").empty(); }));
        ASSERT_NO_FATAL_FAILURE(openFront());
        m_feedRelease.set_value();
    }

    /// Opens the question of Edit, Remove All Subscriptions, the last entry, and leaves it unanswered.
    void askToRemoveAll()
    {
        key("alt+e");
        key("Up");
        key("Return");
        ASSERT_TRUE(support::waitUntil([&] { return shownTexts().contains(removeAllQuestion); }))
            << "Remove All Subscriptions asked nothing";
    }

    /// Saves alice's first post by its link, which opens the window that tells of it.
    void saveAPostByLink()
    {
        downloadByLink(m_post.link());
        ASSERT_TRUE(saved(m_post.savedFiles("Single videos")));
        ASSERT_TRUE(support::waitUntil([&] { return findShown(*m_reader, singleVideoWindow).has_value(); }))
            << "the single video's window did not open";
    }

    /// Help, About, the menu's last entry.
    void openAbout()
    {
        key("F10");
        key("Left");
        key("Up");
        key("Return");
        ASSERT_TRUE(dialogShown(std::string("^") + aboutWindow + "$"));
    }

    /// Writes a story of the maker's news, with no pictures and one slide that stays until the user moves on, into
    /// the file that `newsOption` reads the news from.
    static void writeTheNews()
    {
        std::ofstream(home() / "news.json")
            << R"({"news": [{"id": "6f1c2a0e-1b2c-4d5e-8f90-123456789abc", "title": ")" << story
            << R"(", "preview_image_48x48": "", "timestamp": 1767000000000, "slides": [{"background": "", )"
            << R"("text": "Welcome", "duration": "3600000", "items": []}]}]})";
    }

    static std::vector<std::string> newsOption() { return {"--news", (home() / "news.json").string()}; }

    /// Tools, Control Panel, and a click on the story's preview there.
    void openTheStory()
    {
        choose(Menu::Tools, 1);
        std::optional<Node> preview;
        ASSERT_TRUE(support::waitUntil([&] {
            return (preview = findShown(*m_reader, story, pushButtonRole)).has_value();
        })) << "the control panel shows no story:\n"
            << shownTexts().toStdString();
        clickAt(m_reader->extents(*preview).center());
        ASSERT_TRUE(support::waitUntil([&] { return findShown(*m_reader, story, dialogRole).has_value(); }))
            << "the story did not open";
    }

    static constexpr char story[] = "Spring";
    static constexpr char aboutWindow[] = "About Pelmora";
    static constexpr char removeAllQuestion[] = "Are you sure that you want to remove all subscriptions?";
    static constexpr char singleVideoWindow[] = "Single Video Download";
    static constexpr char runFailed[] = "Download error";

    static void clickAt(const QPoint& point)
    {
        support::run({"xdotool", "mousemove", std::to_string(point.x()), std::to_string(point.y()), "click", "1"});
    }
};

const std::vector<Front>& NoticeWalk::fronts()
{
    const auto runBehind = [](void (NoticeWalk::*openFront)()) {
        return [openFront](NoticeWalk& walk) { walk.failARunBehind([&] { (walk.*openFront)(); }); };
    };
    static const std::vector<Front> table{
        {"nothing", [](NoticeWalk&) { NoticeWalk::shutAlicesFolder(); },
         [](NoticeWalk& walk) { walk.failARunBehind([] {}); }, NoticeWalk::runFailed, "Pelmora"},
        {"preferences", [](NoticeWalk&) { NoticeWalk::shut(secretsFolder()); }, &NoticeWalk::setProxyWithPassword,
         "The proxy password cannot be stored", "Preferences"},
        {"preferencesOverTheOnboarding", [](NoticeWalk&) { NoticeWalk::shut(secretsFolder()); },
         &NoticeWalk::setProxyWithPassword, "The proxy password cannot be stored", "Preferences", false, true},
        {"aQuestion", [](NoticeWalk&) { NoticeWalk::shutAlicesFolder(); }, runBehind(&NoticeWalk::askToRemoveAll),
         NoticeWalk::runFailed, NoticeWalk::removeAllQuestion},
        {"theSingleVideosWindow", [](NoticeWalk&) { NoticeWalk::shutAlicesFolder(); },
         runBehind(&NoticeWalk::saveAPostByLink), NoticeWalk::runFailed, NoticeWalk::singleVideoWindow},
        {"theNews",
         [](NoticeWalk&) {
             NoticeWalk::shutAlicesFolder();
             NoticeWalk::writeTheNews();
         },
         runBehind(&NoticeWalk::openTheStory), NoticeWalk::runFailed, NoticeWalk::story, false, false, dialogRole,
         &NoticeWalk::newsOption},
        {"about", [](NoticeWalk&) { NoticeWalk::shutAlicesFolder(); }, runBehind(&NoticeWalk::openAbout),
         NoticeWalk::runFailed, NoticeWalk::aboutWindow, true},
    };
    return table;
}

TEST_P(NoticeWalk, standsInFrontOfWhatIsOpenAndIsReachedThere)
{
    const Front& front = GetParam();
    ASSERT_NO_FATAL_FAILURE(startRead([&] { front.fault(*this); }, front.onboarding, front.arguments()));
    ASSERT_NO_FATAL_FAILURE(front.open(*this));
    std::optional<Node> notice;
    ASSERT_TRUE(support::waitUntil([&] { return (notice = shownNotice(front.notice)).has_value(); }))
        << "no notice \"" << front.notice.toStdString() << "\"; the window says:\n"
        << shownTexts().toStdString();
    shoot(std::string("notice-in-front-of-") + front.name);
    const std::optional<Node> shownFront = findShown(*m_reader, front.front, front.frontRole);
    ASSERT_TRUE(shownFront) << front.front.toStdString() << " closed before the notice came";

    QString behind = front.front;
    std::optional<uint> behindRole = front.frontRole;
    if (front.ownWindow) {
        EXPECT_FALSE(m_reader->extents(*notice).intersects(m_reader->extents(*shownFront)))
            << "the notice lies behind " << front.front.toStdString();
        support::run({"xdotool", "key", "--clearmodifiers", "Escape"});
        ASSERT_TRUE(dialogGone("^" + front.front.toStdString() + "$"));
        support::activateWindow(m_window);
        behind = "Pelmora";
        behindRole.reset();
    }
    EXPECT_TRUE(tabToTheNotice(front.notice))
        << "Tab does not reach the notice; it stops at " << keyboardPlace().toStdString();
    const std::optional<Node> close = shownBelow(*notice, "Close", pushButtonRole);
    ASSERT_TRUE(close) << "the notice has no Close";
    clickAt(m_reader->extents(*close).center());
    EXPECT_TRUE(support::waitUntil([&] { return !shownNotice(front.notice); }))
        << "a click on the notice's Close did not reach it";
    EXPECT_TRUE(findShown(*m_reader, behind, behindRole))
        << "the click went through the notice to " << behind.toStdString();
    const QString inBehind = "> '" + behind + "' (role " + (behindRole ? QString::number(*behindRole) + ")" : "");
    EXPECT_TRUE(support::waitUntil([&] { return keyboardPlace().contains(inBehind); }))
        << "the keyboard did not come back to " << behind.toStdString() << "; it is at "
        << keyboardPlace().toStdString();
    shoot(std::string("notice-closed-in-front-of-") + front.name);
}

INSTANTIATE_TEST_SUITE_P(Fronts, NoticeWalk, testing::ValuesIn(NoticeWalk::fronts()),
                         [](const testing::TestParamInfo<Front>& info) { return std::string(info.param.name); });

/// The program whose output folder, and the library in it, does not answer as it starts, as a share that wakes up
/// slowly: the window is there, and the user may sign in meanwhile.
class SlowLibraryWalk : public ReadAloudWalk
{
protected:
    ~SlowLibraryWalk() override { fs::remove(m_hold); }

    void startWithTheLibraryHeld()
    {
        ASSERT_NO_FATAL_FAILURE(startReader());
        skipOnboarding(withoutPauses);
        fs::create_directories(outputFolder());
        support::writeFile(m_hold, "");
        launch({"env", "LD_PRELOAD=" WINDOW_SYNCS_PROBE, "SUPPORT_HOLD_DISK=" + m_hold.string(),
                "SUPPORT_HELD_FOLDERS=" + outputFolder().string(), PELMORA_PROGRAM});
        ASSERT_TRUE(mainWindowShown()) << "no window appeared";
    }

    /// Lets the output folder answer again.
    void releaseTheLibrary() const { fs::remove(m_hold); }

    const fs::path m_hold = support::makeTemporaryFolder() / "held";
};

TEST_F(SlowLibraryWalk, aSignInWhileTheLibraryLoadsEndsOnceItHasLoaded)
{
    ASSERT_NO_FATAL_FAILURE(startWithTheLibraryHeld());
    // The site's form submits itself, and the window takes the session.
    choose(Menu::Tools, 2);
    ASSERT_TRUE(support::waitUntil([] { return !storedSession().empty(); })) << "the sign-in took no session";
    ASSERT_TRUE(dialogGone("^Authorization$"));

    releaseTheLibrary();
    ASSERT_TRUE(coreLoaded());
    EXPECT_TRUE(support::waitUntil([&] { return shownTexts().contains("You are logged in as me"); }))
        << "the window told nothing of the sign-in:\n"
        << shownTexts().toStdString();
    EXPECT_THAT(storedSession(), testing::HasSubstr(site::World().session));
    close();
}

} // namespace
} // namespace e2e
