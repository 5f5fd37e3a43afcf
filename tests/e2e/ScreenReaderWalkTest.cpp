#include "ProgramTest.h"
#include "ScreenReader.h"

#include <support/Files.h>
#include <support/Process.h>
#include <support/Wait.h>
#include <support/qt/Printers.h>
#include <support/site/Pages.h>
#include <support/site/SampleWorld.h>

#include <corvane/Addresses.h>

#include <QCryptographicHash>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <tuple>

namespace e2e {
namespace {

namespace fs = std::filesystem;

/// What the program reports as the suggestions for a search have come, and as a run of a subscription has ended.
constexpr char searchEnded[] = "ec=Search&ea=Finish";
constexpr char runEnded[] = "ec=Subscription&ea=ReceivingFinish";

QStringList hiddenWindows(const ScreenReader& reader, const QList<Node>& applications);

/// One event that the program sent on the accessibility bus: its kind, as "Object.StateChanged:focused", and the object
/// that it tells of.
struct Event
{
    QString kind;
    int detail = 0;
    Node node;
};

/// The events that a screen reader hears from the program, once it has asked the registry for them.
class EventLog : public QObject
{
    Q_OBJECT

public:
    explicit EventLog(const QString& address) : m_bus(QDBusConnection::connectToBus(address, "event log"))
    {
        for (const char* const kind : {"object:", "focus:", "window:"}) {
            m_bus.call(QDBusMessage::createMethodCall("org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                                                      "org.a11y.atspi.Registry", "RegisterEvent")
                       << QString(kind));
        }
        for (const char* const group : {"Object", "Focus", "Window"})
            m_bus.connect(QString(), QString(), QString("org.a11y.atspi.Event.") + group, QString(), this,
                          SLOT(take(QDBusMessage)));
    }
    ~EventLog() override { QDBusConnection::disconnectFromBus("event log"); }

    /// Takes the events heard since the last call.
    QList<Event> take() { return std::exchange(m_events, {}); }

private slots:
    void take(const QDBusMessage& message)
    {
        const QString group = message.interface().section('.', -1);
        const QString detail = message.arguments().value(0).toString();
        m_events << Event{group + '.' + message.member() + (detail.isEmpty() ? "" : ':' + detail),
                          message.arguments().value(1).toInt(), Node{message.service(), message.path()}};
    }

private:
    QDBusConnection m_bus;
    QList<Event> m_events;
};

/// The program as a screen reader meets it, with the accessibility bus of the desktop running.
class ScreenReaderWalk : public support::site::SampleWorld, public ProgramTest
{
protected:
    ScreenReaderWalk()
    {
        setenv("QT_ACCESSIBILITY", "1", 1);
        setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
    }

    /// Starts the accessibility bus, and gives its address; empty if it never answers.
    QString startBus() { return startAccessibilityBus(m_bus); }

    /// Starts the bus and the program, without its onboarding and with `arguments`, and waits until the program is on
    /// the bus and its core has loaded.
    void startRead(const std::vector<std::string>& arguments = {})
    {
        support::Command command{PELMORA_PROGRAM};
        command.insert(command.end(), arguments.begin(), arguments.end());
        startReadBy(std::move(command));
    }

    /// As `startRead`, with the program started by `command`, which names it.
    void startReadBy(support::Command command)
    {
        ASSERT_NO_FATAL_FAILURE(listen());
        skipOnboarding(m_settings);
        launch(std::move(command));
        ASSERT_TRUE(mainWindowShown()) << "no window appeared";
        ASSERT_TRUE(coreLoaded());
        ASSERT_NO_FATAL_FAILURE(waitUntilOnTheBus());
    }

    /// Starts the bus and the reader, before the program, which asks the registry once which events anyone listens
    /// to.
    void listen()
    {
        m_busAddress = startBus().toStdString();
        ASSERT_FALSE(m_busAddress.empty()) << "the accessibility bus did not start";
        m_reader = std::make_unique<ScreenReader>(QString::fromStdString(m_busAddress));
        m_events = std::make_unique<EventLog>(QString::fromStdString(m_busAddress));
    }

    void waitUntilOnTheBus()
    {
        ASSERT_TRUE(support::waitUntil([&] { return !(m_applications = m_reader->applications()).isEmpty(); }))
            << "the program is not on the accessibility bus";
    }

    /// Types `keys`, and gives the object that the program then tells the reader has the focus: the one named `name`,
    /// unless that is empty. A focus told for an earlier step, such as the first suggestion made current as the list
    /// came, may still arrive meanwhile.
    Node toldAfter(const std::string& keys, const QString& name = {})
    {
        m_events->take();
        key(keys);
        return toldFocus(name, "after " + keys);
    }

    /// Waits until the program tells the reader that the object named `name` (any, where that is empty) has the
    /// focus, and gives it; a failure names `step` and every focus told meanwhile.
    Node toldFocus(const QString& name, const std::string& step)
    {
        Node told;
        QStringList heard;
        EXPECT_TRUE(support::waitUntil([&] {
            for (const Event& event : m_events->take()) {
                if (event.kind != "Focus.Focus")
                    continue;
                const QString heardName = m_reader->name(event.node);
                heard << QString("'%1' (role %2)").arg(heardName).arg(m_reader->role(event.node));
                if (name.isEmpty() || heardName == name)
                    told = event.node;
            }
            return !told.path.isEmpty();
        })) << "nothing told "
            << step << " " << name.toStdString() << "; told: " << heard.join(", ").toStdString();
        return told;
    }

    /// All that the screen reader reads of the program now; `secret` is a text that no object may give away.
    Reading readAll(const QString& secret = "\x01") const
    {
        Reading reading;
        for (const Node& application : m_applications) {
            const Reading part = read(*m_reader, application, secret);
            reading.names << part.names;
            reading.greyed << part.greyed;
            reading.alerts << part.alerts;
            reading.descriptions << part.descriptions;
            reading.faults << part.faults;
            reading.hasPasswordText = reading.hasPasswordText || part.hasPasswordText;
            reading.focused << part.focused;
        }
        return reading;
    }

    /// The maker's feed, offering version 99 of the program, whose archive has the MD5 digest `digest`.
    static std::string updateFeed(const std::string& digest = "0")
    {
        return "<rss><channel><item><title>Later</title><sparkle:version>99.0.0.0</sparkle:version>"
               "<description>Faster downloads</description><enclosure url='https://" +
               std::string(corvane::addresses::makerDownloadHost) + updateArchive + "' md5='" + digest +
               "'/></item></channel></rss>";
    }

    /// Has the maker's feed offer version 99 of the program, whose archive `archive` gives.
    void offerAnUpdate(std::function<void(support::site::Response&)> archive)
    {
        m_site.tamper([archive](const support::site::Request& request, support::site::Response& response) {
            if (request.path() == updateArchive) {
                archive(response);
                return;
            }
            if (request.path() != appcast)
                return;
            response.status = 200;
            response.contentType = "application/xml";
            response.body = updateFeed();
        });
    }

    /// Waits until one object has the keyboard, one whose place ends with `focused`, and expects every rule of the
    /// walk to hold then; gives the reading.
    Reading readWell(const QString& focused)
    {
        const Reading reading = readOnceFocused(focused);
        EXPECT_THAT(reading.faults, testing::IsEmpty()) << reading.faults.join('\n').toStdString();
        const QStringList hidden = hiddenWindows(*m_reader, m_applications);
        EXPECT_THAT(hidden, testing::IsEmpty()) << hidden.join('\n').toStdString();
        return reading;
    }

    /// The arguments that have the program read the maker's feed of updates at the stand-in site.
    static std::vector<std::string> theFeed()
    {
        return {"--appcast", "https://" + std::string(corvane::addresses::makerDownloadHost) + appcast};
    }

    /// Starts the program to read, with the maker's feed of updates at the stand-in site.
    void startReadWithTheFeed() { startRead(theFeed()); }

    /// A package of an update, as the maker publishes it: the program's folder, a folder entry and then its file, as
    /// a zip archive, with its digest for the feed.
    struct Package
    {
        std::string archive;
        std::string digest;
    };
    static Package packTheProgram()
    {
        const fs::path packed = home() / "package";
        fs::create_directories(packed / "pelmora");
        support::writeFile(packed / "pelmora" / "pelmora", "#!/bin/sh\n");
        support::run({"sh", "-c", "cd '" + packed.string() + "' && zip -q -r ../pelmora.zip pelmora"});
        Package package{.archive = support::readFile(home() / "pelmora.zip")};
        package.digest = QCryptographicHash::hash(QByteArray::fromStdString(package.archive), QCryptographicHash::Md5)
                             .toHex()
                             .toStdString();
        return package;
    }

    /// Has the stand-in site answer with `package` and a feed that offers it.
    static void servePackage(const Package& package, const support::site::Request& request,
                             support::site::Response& response)
    {
        if (request.path() == updateArchive) {
            response.status = 200;
            response.contentType = "application/zip";
            response.body = package.archive;
        } else if (request.path() == appcast) {
            response.status = 200;
            response.contentType = "application/xml";
            response.body = updateFeed(package.digest);
        }
    }

    /// Waits until one object has the keyboard, one whose place ends with `focused`, and gives the reading then.
    Reading readOnceFocused(const QString& focused)
    {
        Reading reading;
        EXPECT_TRUE(support::waitUntil([&] {
            reading = readAll();
            return reading.focused.size() == 1 && reading.focused.front().endsWith(focused);
        })) << "focused: "
            << reading.focused.join('\n').toStdString() << "\nnames: " << reading.names.join('|').toStdString();
        return reading;
    }

    /// Opens the sign-in window by the settings' Log In, which the site's page waits in for the user, and gives Log In.
    Node openTheSignInWindow()
    {
        toldAfter("ctrl+comma", "Output Folder");
        toldAfter("ctrl+Tab");
        Node opener;
        for (int stop = 0; stop < 6 && m_reader->name(opener) != "Log In"; ++stop)
            opener = toldAfter("Tab");
        EXPECT_EQ(m_reader->name(opener), "Log In");
        m_events->take();
        key("space");
        EXPECT_TRUE(dialogShown("^Authorization$")) << "the sign-in window did not open";
        return opener;
    }

    /// Starts the program and opens the sign-in window on a page that holds only `button`, the button named `name`
    /// that has the keyboard as the page comes, and waits until that is read.
    void openTheSignInPageWith(const std::string& button, const QString& name)
    {
        m_site.change([](support::site::World& world) { world.loginFormSubmitsItself = false; });
        m_site.tamper([button](const support::site::Request& request, support::site::Response& response) {
            if (request.path() == "/login")
                response.body = support::site::pages::plainPage(button, "Log in");
        });
        ASSERT_NO_FATAL_FAILURE(startRead());
        openTheSignInWindow();
        ASSERT_FALSE(HasFailure());
        readOnceFocused("> 'Authorization' (role 16) > '' (role 20) > 'Log in' (role 95) > '' (role 85) > '" + name +
                        "' (role 43)");
    }

    static constexpr char appcast[] = "/app/appcast/pelmora.xml";
    static constexpr char updateArchive[] = "/app/update/pelmora.zip";

    /// Settings that the program starts with, besides those that skip its onboarding.
    std::string m_settings;
    std::unique_ptr<support::Process> m_bus;
    /// The accessibility bus's, once `listen` has started it.
    std::string m_busAddress;
    std::unique_ptr<ScreenReader> m_reader;
    std::unique_ptr<EventLog> m_events;
    QList<Node> m_applications;
};

/// A line for each window that the program lists on the bus but does not show: a screen reader would read it as one
/// of its windows. Every window that the program shows has a title and one of the roles of a window.
QStringList hiddenWindows(const ScreenReader& reader, const QList<Node>& applications)
{
    QStringList faults;
    for (const Node& application : applications) {
        for (const Node& window : reader.children(application)) {
            const QString name = reader.name(window);
            const uint role = reader.role(window);
            const bool showing = reader.hasState(window, showingState);
            if (name.isEmpty() || !showing || !windowRoles.contains(role))
                faults << QString("a window not on the screen: '%1' (role %2, %3 children, %4)")
                              .arg(name)
                              .arg(role)
                              .arg(reader.children(window).size())
                              .arg(showing ? "showing" : "not showing");
        }
    }
    return faults;
}

TEST_F(ScreenReaderWalk, everyControlOfTheWindowAndOfEachDialogHasANameWithoutMarkupAndNoSecretIsReadOut)
{
    ASSERT_NO_FATAL_FAILURE(startRead());
    const ScreenReader& reader = *m_reader;
    const QList<Node>& applications = m_applications;
    const QString secret = "s3cret-pass";
    const auto readAll = [&] { return this->readAll(secret); };
    // Whether the screen reader comes to read `name`, or, with `shown` false, no longer reads it.
    const auto reads = [&](const QString& name, bool shown = true) {
        return support::waitUntil([&] { return readAll().names.contains(name) == shown; });
    };
    // Each place, reached by keyboard as a user reaches it once the screen reader reads `name` there.
    const auto check = [&](const std::string& place, const QString& name) {
        ASSERT_TRUE(reads(name)) << place << ": no " << name.toStdString() << " in "
                                 << readAll().names.join('|').toStdString();
        // The keyboard settles in the place, on one object.
        EXPECT_TRUE(support::waitUntil([&] { return readAll().focused.size() == 1; }))
            << place << ": focused " << readAll().focused.join('\n').toStdString();
        const Reading reading = readAll();
        EXPECT_THAT(reading.faults, testing::IsEmpty()) << place << ":\n" << reading.faults.join('\n').toStdString();
        const QStringList hidden = hiddenWindows(reader, applications);
        EXPECT_THAT(hidden, testing::IsEmpty()) << place << ":\n" << hidden.join('\n').toStdString();
        shoot("screen-reader-" + place);
    };

    check("main", "Backup");
    // Each menu of the bar, from F10 on by Right, with an entry of each as it is shown.
    key("F10");
    for (const auto& [menu, entry] : {std::pair{"file", "Open Directory..."}, std::pair{"edit", "Update Pinned"},
                                      std::pair{"download", "My Account"}, std::pair{"view", "Sort"},
                                      std::pair{"tools", "Control Panel..."}, std::pair{"help", "About"}}) {
        check(std::string("menu-") + menu, entry);
        key("Right");
    }
    key("Escape");
    ASSERT_TRUE(reads("About", false));
    key("ctrl+d");
    check("single-video", "Paste the video URL here");
    EXPECT_TRUE(readAll().greyed.contains("Download")) << "Download needs a link first";
    // A link of no post: the words under the field are an alert, and the field's description.
    type("not a link");
    const QString refusal = "Invalid link type. Make sure you enter the link that leads to a TikTok video";
    EXPECT_TRUE(support::waitUntil([&] { return readAll().alerts.contains(refusal); }))
        << readAll().alerts.join('|').toStdString();
    EXPECT_TRUE(readAll().descriptions.contains(refusal));
    key("Escape");
    ASSERT_TRUE(reads("Paste the video URL here", false));
    key("ctrl+comma");
    check("settings-general", "Output Folder");
    key("ctrl+Tab");
    check("settings-authorization", "Log In");
    key("ctrl+Tab");
    ASSERT_TRUE(reads("Password"));
    // The type box has the keyboard; the password field is the last one.
    for (int field = 0; field < 4; ++field)
        key("Tab");
    type(secret.toStdString());
    EXPECT_TRUE(support::waitUntil([&] { return readAll().hasPasswordText; })) << "no field says it holds a password";
    check("settings-proxy", "Password");
    key("ctrl+Tab");
    check("settings-notification", "Notification");
    key("Escape");
}

// The offer of an update is a window of its own, made of widgets rather than of the views: its controls are named,
// its greyed ones say so, and one of them holds the keyboard.
TEST_F(ScreenReaderWalk, theOfferOfAnUpdateIsReadWithEveryControlNamedAndOneFocused)
{
    offerAnUpdate([](support::site::Response&) {});
    ASSERT_NO_FATAL_FAILURE(startReadWithTheFeed());
    ASSERT_TRUE(dialogShown("^Software Update$")) << "the update was not offered";
    // The offer is read once it holds the keyboard, on the button that installs.
    const Reading reading = readOnceFocused("'Install Update' (role 43)");
    QStringList faults = reading.faults;
    const QStringList hidden = hiddenWindows(*m_reader, m_applications);
    EXPECT_THAT(hidden, testing::IsEmpty()) << hidden.join('\n').toStdString();
    // The release notes are a text that Tab brings the keyboard to, for the keys to scroll them: they may say that
    // they can be focused, and Shift+Tab reaches them from the button past Remind Me Later and Skip This Version.
    // Typed through the server to the offer, which has the keyboard: the program's main window does not.
    for (int stop = 0; stop < 3; ++stop)
        support::run({"xdotool", "key", "--clearmodifiers", "shift+Tab"});
    const QString notes = "'Release Notes:' (role 29)";
    readOnceFocused(notes);
    faults.removeAll("focusable but not a control:  > 'Pelmora' (role 75) > 'Software Update' (role 16) > " + notes);
    EXPECT_THAT(faults, testing::IsEmpty()) << faults.join('\n').toStdString();
    shoot("screen-reader-update");
}

// The window of the update as its archive downloads, and the message that tells the update failed, as the archive
// proves not to be the one the feed announced.
TEST_F(ScreenReaderWalk, theDownloadOfAnUpdateAndItsFailureAreReadWithEveryControlNamedAndOneFocused)
{
    std::promise<void> release;
    const std::shared_future<void> held = release.get_future().share();
    offerAnUpdate([held](support::site::Response& response) {
        response.status = 200;
        response.contentType = "application/zip";
        response.body = "not the announced archive";
        response.heldUntil = held;
    });
    ASSERT_NO_FATAL_FAILURE(startReadWithTheFeed());
    ASSERT_TRUE(dialogShown("^Software Update$")) << "the update was not offered";
    readOnceFocused("'Install Update' (role 43)");
    support::run({"xdotool", "key", "--clearmodifiers", "Return"});
    // The download waits for the archive, and its window for the user's Cancel.
    Reading reading = readOnceFocused("'Software Update' (role 16) > 'Cancel' (role 43)");
    EXPECT_TRUE(reading.names.contains("Downloading update...")) << reading.names.join('|').toStdString();
    EXPECT_THAT(reading.faults, testing::IsEmpty()) << reading.faults.join('\n').toStdString();
    shoot("screen-reader-update-download");
    release.set_value();
    reading = readWell("'Close' (role 43)");
    EXPECT_TRUE(reading.names.contains("Can't automatically update application!"))
        << reading.names.join('|').toStdString();
    // What went wrong and where, in the window's words rather than the log's.
    const QString told = reading.names.join('|');
    const QString archive = QString("https://%1%2").arg(corvane::addresses::makerDownloadHost, updateArchive);
    EXPECT_TRUE(told.contains("The update could not be downloaded from " + archive + ".")) << told.toStdString();
    EXPECT_FALSE(told.contains("update download failed")) << told.toStdString();
    shoot("screen-reader-update-failed");
    support::run({"xdotool", "key", "--clearmodifiers", "Escape"});
    EXPECT_TRUE(dialogGone("^Software Update$"));
}

// The states of the update window that stay until the user or a peer moves them on: a check that the user asked for,
// which waits for the feed, and an update unpacked and ready to install, which waits for the user's choice.
TEST_F(ScreenReaderWalk, theCheckAndTheReadyUpdateAreReadWithEveryControlNamedAndOneFocused)
{
    const Package package = packTheProgram();
    // The start's own check is answered at once; the user's waits for `release`.
    std::promise<void> release;
    const std::shared_future<void> held = release.get_future().share();
    auto checks = std::make_shared<std::atomic<int>>(0);
    m_site.tamper([=](const support::site::Request& request, support::site::Response& response) {
        servePackage(package, request, response);
        if (request.path() == appcast && checks->fetch_add(1) > 0)
            response.heldUntil = held;
    });
    ASSERT_NO_FATAL_FAILURE(startReadWithTheFeed());
    ASSERT_TRUE(dialogShown("^Software Update$")) << "the update was not offered";
    readOnceFocused("'Install Update' (role 43)");
    // Remind Me Later, before Install Update.
    support::run({"xdotool", "key", "--clearmodifiers", "shift+Tab", "space"});
    ASSERT_TRUE(dialogGone("^Software Update$"));

    const std::size_t checksBefore = m_site.requests(appcast).size();
    choose(Menu::Tools, 4);
    ASSERT_TRUE(support::waitUntil([&] { return m_site.requests(appcast).size() > checksBefore; }));
    ASSERT_TRUE(dialogShown("^Software Update$")) << "the check shows no window";
    Reading reading = readWell("'Software Update' (role 16) > 'Cancel' (role 43)");
    EXPECT_TRUE(reading.names.contains("Checking for update...")) << reading.names.join('|').toStdString();
    shoot("screen-reader-update-checking");

    release.set_value();
    readOnceFocused("'Install Update' (role 43)");
    support::run({"xdotool", "key", "--clearmodifiers", "Return"});
    reading = readWell("'Software Update' (role 16) > 'Install and Relaunch' (role 43)");
    EXPECT_TRUE(reading.names.contains("Ready to Install")) << reading.names.join('|').toStdString();
    shoot("screen-reader-update-ready");
}

// The unpacking of an update, which waits here as it writes the program's file, as on a disk that has stopped
// answering.
TEST_F(ScreenReaderWalk, theUnpackingOfAnUpdateIsReadWithEveryControlNamedAndOneFocused)
{
    const Package package = packTheProgram();
    m_site.tamper([=](const support::site::Request& request, support::site::Response& response) {
        servePackage(package, request, response);
    });
    // What the package unpacks into the folders of its unpacking folder in the work folder, the package lying beside
    // that: the unpacking has begun, and told of it, before it waits.
    const fs::path unpacked = home() / ".local/share/pelmora/Pelmora/upd/*/*";
    const fs::path hold = home() / "hold";
    support::writeFile(hold, "");
    // Lets the unpacking go however the case ends, so that the program can end.
    const std::shared_ptr<void> release(nullptr, [&](void*) { fs::remove(hold); });
    support::Command command{"env", "LD_PRELOAD=" WINDOW_SYNCS_PROBE, "SUPPORT_HOLD_DISK=" + hold.string(),
                             "SUPPORT_HELD_FOLDERS=" + unpacked.string(), PELMORA_PROGRAM};
    for (const std::string& argument : theFeed())
        command.push_back(argument);
    ASSERT_NO_FATAL_FAILURE(startReadBy(command));
    ASSERT_TRUE(dialogShown("^Software Update$")) << "the update was not offered";
    readOnceFocused("'Install Update' (role 43)");
    support::run({"xdotool", "key", "--clearmodifiers", "Return"});
    ASSERT_TRUE(support::waitUntil([&] { return readAll().names.contains("Extracting..."); }))
        << readAll().names.join('|').toStdString();
    const Reading reading = readWell("'Software Update' (role 16) > 'Cancel' (role 43)");
    EXPECT_TRUE(reading.names.contains("Extracting...")) << reading.names.join('|').toStdString();
    shoot("screen-reader-update-extracting");
    fs::remove(hold);
    readOnceFocused("'Software Update' (role 16) > 'Install and Relaunch' (role 43)");
}

// The last state of an update is a run of its own: the new program, started from the folder it was unpacked into,
// puts itself in the program folder's place, and its window stays while that waits for the disk.
TEST_F(ScreenReaderWalk, theInstallOfAnUpdateIsReadWithEveryControlNamedAndOneFocused)
{
    const fs::path target = home() / "program";
    fs::create_directories(target);
    support::writeFile(target / "pelmora", "the version before\n");
    // The copy's syncs wait while the file is there; it goes however the case ends, so that the program can end.
    const fs::path hold = home() / "hold";
    support::writeFile(hold, "");
    const std::shared_ptr<void> release(nullptr, [&](void*) { fs::remove(hold); });
    ASSERT_NO_FATAL_FAILURE(listen());
    launch({"env", "LD_PRELOAD=" WINDOW_SYNCS_PROBE, "SUPPORT_HOLD_SYNCS=" + hold.string(), PELMORA_PROGRAM,
            "--suinstall=" + target.string(), "--sunolaunch=true"});
    ASSERT_TRUE(dialogShown("^Software Update$")) << "the install shows no window";
    ASSERT_NO_FATAL_FAILURE(waitUntilOnTheBus());
    // Its Cancel is greyed, as an install cannot be given up: the window keeps the keyboard.
    const Reading reading = readWell("> 'Pelmora' (role 75) > 'Software Update' (role 16)");
    EXPECT_TRUE(reading.names.contains("Installing...")) << reading.names.join('|').toStdString();
    EXPECT_TRUE(reading.greyed.contains("Cancel")) << reading.greyed.join('|').toStdString();
    shoot("screen-reader-update-installing");
    fs::remove(hold);
    EXPECT_TRUE(support::waitUntil([&] { return !m_program->isRunning(); })) << "the install never ended";
    EXPECT_EQ(fs::file_size(target / "pelmora"), fs::file_size(PELMORA_PROGRAM)) << "the program was not replaced";
}

// The sign-in window holds the service's page, which waits for the user as the live one does: the window is read as
// any other, one control of it has the keyboard, and Escape closes it and gives the keyboard back to Log In.
TEST_F(ScreenReaderWalk, theSignInWindowIsReadWithEveryControlNamedAndEscapeGivesTheKeyboardBack)
{
    m_site.change([](support::site::World& world) { world.loginFormSubmitsItself = false; });
    ASSERT_NO_FATAL_FAILURE(startRead());
    const ScreenReader& reader = *m_reader;
    const Node opener = openTheSignInWindow();
    ASSERT_FALSE(HasFailure());
    // Read once the page has come and its button holds the keyboard.
    const Reading reading = readOnceFocused("> 'Authorization' (role 16) > '' (role 20) > 'Log in' (role 95) > '' "
                                            "(role 85) > 'Log in' (role 43)");
    EXPECT_THAT(reading.faults, testing::IsEmpty()) << reading.faults.join('\n').toStdString();
    const QStringList hidden = hiddenWindows(reader, m_applications);
    EXPECT_THAT(hidden, testing::IsEmpty()) << hidden.join('\n').toStdString();
    // The window's arrival is told, and then the control of its page that has the keyboard.
    QStringList told;
    for (const Event& event : m_events->take())
        if (event.kind == "Focus.Focus" || event.kind == "Window.Activate")
            told << event.kind + " " + reader.name(event.node);
    EXPECT_TRUE(told.contains("Window.Activate Authorization")) << told.join('\n').toStdString();
    EXPECT_EQ(told.value(told.size() - 1), "Focus.Focus Log in") << told.join('\n').toStdString();
    shoot("screen-reader-sign-in");

    // Typed through the server to the sign-in window, which has the keyboard: the main window does not.
    support::run({"xdotool", "key", "--clearmodifiers", "Escape"});
    EXPECT_TRUE(dialogGone("^Authorization$")) << "Escape did not close the sign-in window";
    toldFocus(reader.name(opener), "as the sign-in window closed");
}

// A pop-up that the sign-in page opens at a click, as for a third party's sign-in, is read as the sign-in window is,
// and Escape closes it and gives the keyboard back to the page's button that opened it.
TEST_F(ScreenReaderWalk, theSignInPagesPopUpIsReadAsItsWindowIsAndEscapeClosesIt)
{
    ASSERT_NO_FATAL_FAILURE(openTheSignInPageWith(
        R"html(<button autofocus onclick="window.open('/login/other', 'other', 'width=420,height=520')">)html"
        "Other ways</button>",
        "Other ways"));
    // Typed through the server to the sign-in window, which has the keyboard.
    support::run({"xdotool", "key", "--clearmodifiers", "Return"});
    ASSERT_TRUE(dialogShown("^Log in$")) << "the pop-up did not open";
    // The pop-up's page has the keyboard, on its button; the page of the sign-in window behind it says nothing has.
    readWell("> 'Log in' (role 16) > '' (role 20) > 'Log in' (role 95) > '' (role 85) > 'Log in' (role 43)");
    shoot("screen-reader-sign-in-pop-up");
    m_events->take();
    support::run({"xdotool", "key", "--clearmodifiers", "Escape"});
    EXPECT_TRUE(dialogGone("^Log in$")) << "Escape did not close the pop-up";
    toldFocus("Other ways", "as the pop-up closed");
    support::run({"xdotool", "key", "--clearmodifiers", "Escape"});
}

// A message in front of the sign-in window, here the one that its page asks for: the page behind it says nothing has
// the keyboard, as the page behind the pop-up does.
TEST_F(ScreenReaderWalk, aMessageOfTheSignInPageIsTheOnlyWindowThatHasTheKeyboard)
{
    ASSERT_NO_FATAL_FAILURE(openTheSignInPageWith(
        R"html(<button autofocus onclick="alert('Try again later')">Send code</button>)html", "Send code"));
    // Typed through the server to the sign-in window, which has the keyboard.
    support::run({"xdotool", "key", "--clearmodifiers", "Return"});
    const std::string message = shownDialog("Alert");
    ASSERT_FALSE(message.empty()) << "the page's message was not shown";
    const Reading reading = readWell("'OK' (role 43)");
    EXPECT_TRUE(reading.names.contains("Try again later")) << reading.names.join('|').toStdString();
    EXPECT_TRUE(reading.names.contains("Send code")) << "the page behind is no longer read";
    shoot("screen-reader-sign-in-message");
    support::run({"xdotool", "key", "--clearmodifiers", "Return"});
    EXPECT_TRUE(dialogGone("Alert"));
    toldFocus("Send code", "as the message closed");
    support::run({"xdotool", "key", "--clearmodifiers", "Escape"});
}

TEST_F(ScreenReaderWalk, thePageThatTheCoreReadsTheServiceThroughIsNeverOnTheBus)
{
    ASSERT_NO_FATAL_FAILURE(startRead());
    // The first suggestion, alice herself, is downloaded: the core reads her page through its hidden web view, and
    // closes it once the run has ended.
    type("alice");
    ASSERT_TRUE(support::waitUntil([&] { return m_program->output().find(searchEnded) != std::string::npos; }))
        << "no suggestions";
    key("Return");
    key("Return");
    QStringList faults;
    const auto ended = [&] { return m_program->output().find(runEnded) != std::string::npos; };
    ASSERT_TRUE(support::waitUntil([&] {
        faults << hiddenWindows(*m_reader, m_applications);
        return ended();
    })) << "the run never ended";
    faults.removeDuplicates();
    EXPECT_THAT(faults, testing::IsEmpty()) << faults.join('\n').toStdString();
}

// A bus that the user named is read where a launcher runs beside it; where none does, the program is not read, and the
// log says why.
TEST_F(ScreenReaderWalk, aBusThatTheUserNamedIsReadWhereALauncherRuns)
{
    ASSERT_NO_FATAL_FAILURE(listen());
    skipOnboarding(m_settings);
    launch({"env", "AT_SPI_BUS_ADDRESS=" + m_busAddress, PELMORA_PROGRAM});
    ASSERT_TRUE(mainWindowShown()) << "no window appeared";
    ASSERT_NO_FATAL_FAILURE(waitUntilOnTheBus());
}

TEST_F(ScreenReaderWalk, aBusThatTheUserNamedWithoutALauncherIsNotReadAndTheLogSaysWhy)
{
    ASSERT_NO_FATAL_FAILURE(listen());
    m_bus.reset();
    ASSERT_TRUE(support::waitUntil([] {
        return !QDBusConnection::sessionBus().interface()->isServiceRegistered("org.a11y.Bus").value();
    })) << "the launcher's name stayed on the session bus";
    skipOnboarding(m_settings);
    launch({"env", "AT_SPI_BUS_ADDRESS=" + m_busAddress, PELMORA_PROGRAM});
    ASSERT_TRUE(mainWindowShown()) << "no window appeared";
    // A warning, on the standard error.
    EXPECT_TRUE(support::waitUntil([&] {
        return m_program->errors().find("Screen readers do not read the program in this run") != std::string::npos;
    })) << m_program->errors();
}

// A stack is described by what went wrong only while its line shows it: after a good update it says nothing beyond its
// name and line, and after a failed one its description is the line shown, which the line does not read out twice.
TEST_F(ScreenReaderWalk, aStackIsDescribedByItsErrorOnlyWhileItsLineShowsIt)
{
    m_settings = withoutPauses;
    ASSERT_NO_FATAL_FAILURE(startRead());
    const ScreenReader& reader = *m_reader;
    const auto count = [&](const char* event) {
        const std::string output = m_program->output();
        std::size_t found = 0;
        for (std::size_t at = output.find(event); at != std::string::npos; at = output.find(event, at + 1))
            ++found;
        return found;
    };
    const auto runs = [&] { return count(runEnded); };
    // Each shown object that has a description, as "name: description".
    const auto described = [&] {
        QStringList found;
        QList<Node> pending = m_applications;
        while (!pending.isEmpty()) {
            const Node node = pending.takeFirst();
            if (!reader.hasState(node, showingState))
                continue;
            if (const QString description = reader.description(node); !description.isEmpty())
                found << reader.name(node) + ": " + description;
            pending << reader.children(node);
        }
        return found;
    };
    // Subscribes to `name` by the first entry of its suggestions, and waits for the end of its run.
    const auto subscribe = [&](const std::string& name) {
        const std::size_t before = runs();
        const std::size_t searched = count(searchEnded);
        key("ctrl+a");
        type(name);
        ASSERT_TRUE(support::waitUntil([&] { return count(searchEnded) > searched; })) << "no search for " << name;
        key("Return");
        key("Return");
        ASSERT_TRUE(support::waitUntil([&] { return runs() > before; })) << "the run of " << name << " never ended";
    };

    ASSERT_NO_FATAL_FAILURE(subscribe("alice"));
    const QString updated = "Updated ";
    ASSERT_TRUE(support::waitUntil([&] {
        return !shownTexts(reader).filter(QRegularExpression("^" + updated)).isEmpty();
    })) << shownTexts(reader).join('|').toStdString();
    const QStringList afterGood = described();
    EXPECT_THAT(afterGood.filter(QRegularExpression("^(alice|Updated )")), testing::IsEmpty())
        << "after a good update: " << afterGood.join('\n').toStdString();

    ASSERT_NO_FATAL_FAILURE(subscribe("nobodyhere"));
    const QString failure = "Can't download clips because the account doesn't exist";
    ASSERT_TRUE(support::waitUntil([&] { return findShown(reader, failure).has_value(); }))
        << shownTexts(reader).join('|').toStdString();
    const QStringList afterFailure = described();
    EXPECT_THAT(afterFailure.filter(QRegularExpression("^(alice|Updated )")), testing::IsEmpty())
        << "the good stack beside a failed one: " << afterFailure.join('\n').toStdString();
    EXPECT_THAT(afterFailure.filter(": " + failure), testing::ElementsAre("nobodyhere: " + failure))
        << "after a failed update: " << afterFailure.join('\n').toStdString();
    shoot("screen-reader-stack-failed");
}

// A dialog or a menu opened while the bell has the keyboard gives it back to the bell as it closes.
TEST_F(ScreenReaderWalk, escapeFromWhatWasOpenedAtTheBellGivesTheKeyboardBackToTheBell)
{
    ASSERT_NO_FATAL_FAILURE(startRead());
    const QString bell = "Notifications";
    Node reached;
    for (int stop = 0; stop < 12 && m_reader->name(reached) != bell; ++stop)
        reached = toldAfter("Tab");
    ASSERT_EQ(m_reader->name(reached), bell);
    for (const auto& [opener, opened] :
         {std::pair{"ctrl+comma", "Output Folder"}, std::pair{"ctrl+d", "Paste the video URL here"},
          std::pair{"F10", "Open Directory..."}}) {
        SCOPED_TRACE(opener);
        toldAfter(opener, opened);
        EXPECT_EQ(toldAfter("Escape", bell).path, reached.path);
        ASSERT_TRUE(support::waitUntil([&] { return mainWindowActive(); }));
    }
}

// Tab and Shift+Tab go round the empty screen through the same stops, the other way round: the Backup field, which
// shows while the keyboard is in its block, is one of them both ways.
TEST_F(ScreenReaderWalk, tabAndShiftTabGoRoundTheSameStopsTheOtherWayRound)
{
    ASSERT_NO_FATAL_FAILURE(startRead());
    const QString start = "Name or URL";
    // Each stop that `keys` reach until the keyboard is back in the field, by name and object.
    const auto round = [&](const std::string& keys) {
        QStringList stops;
        for (int stop = 0; stop < 20; ++stop) {
            Node told = toldAfter(keys);
            // The field's own focus at the start may be told late, just before the first key's: that key leaves it.
            if (stop == 0 && m_reader->name(told) == start)
                told = toldFocus({}, "after the first " + keys);
            const QString name = m_reader->name(told);
            if (told.path.isEmpty() || name == start)
                return stops;
            stops << name + " " + told.path;
        }
        ADD_FAILURE() << keys << " never came round: " << stops.join('\n').toStdString();
        return stops;
    };
    const QStringList forward = round("Tab");
    QStringList backward = round("shift+Tab");
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(forward, backward);
    EXPECT_EQ(forward.filter(QRegularExpression("^Enter a TikTok username ")).size(), 1)
        << forward.join('\n').toStdString();
}

// Each entry of the Control Panel is pressed as a button is, by a screen reader's Press.
TEST_F(ScreenReaderWalk, theEntriesOfTheControlPanelArePressedAsButtons)
{
    ASSERT_NO_FATAL_FAILURE(startRead());
    choose(Menu::Tools, 1);
    ASSERT_TRUE(support::waitUntil([&] { return findShown(*m_reader, "Download My Account").has_value(); }))
        << "the control panel did not open";
    for (const QString name : {"Download My Account", "Download My Favorites", "Download My Likes"}) {
        const std::optional<Node> entry = findShown(*m_reader, name);
        ASSERT_TRUE(entry) << name.toStdString();
        EXPECT_TRUE(m_reader->actionNames(*entry).contains("Press"))
            << name.toStdString() << ": " << m_reader->actionNames(*entry).join('|').toStdString() << ", role "
            << m_reader->role(*entry);
    }
    key("Escape");
}

TEST_F(ScreenReaderWalk, anOpenedMenuIsToldWithItsEntriesTheirRolesStatesAndShortcuts)
{
    ASSERT_NO_FATAL_FAILURE(startRead());
    const ScreenReader& reader = *m_reader;
    // Every title of the menu bar is an entry of it.
    QList<Node> titles;
    for (const Node& window : reader.children(m_applications.front()))
        for (const Node& part : reader.children(window))
            if (reader.role(part) == menuBarRole)
                titles << reader.children(part);
    ASSERT_EQ(titles.size(), 6);
    for (const Node& title : titles)
        EXPECT_EQ(reader.role(title), menuItemRole) << reader.name(title).toStdString();

    // F10 opens the first menu, a menu to the reader, at its first entry, which is told; Down goes from entry to entry.
    EXPECT_EQ(reader.role(toldAfter("F10", "Open Directory...")), menuItemRole);
    EXPECT_TRUE(findShown(reader, "File", popupMenuRole)) << "the open menu is no menu to the reader";
    const Node import = toldAfter("Down", "Import Subscriptions...");
    EXPECT_EQ(reader.role(import), menuItemRole);
    EXPECT_TRUE(reader.keyBinding(import).endsWith("<Shift><Control>o")) << reader.keyBinding(import).toStdString();
    toldAfter("Escape", "Name or URL");

    // The filters of the View menu, which Alt+V opens at its first, are a group of radio entries, the one in force
    // checked.
    for (const auto& [keys, name, checked] : {std::tuple{"alt+v", "All", true}, std::tuple{"Down", "Users", false}}) {
        const Node entry = toldAfter(keys, name);
        EXPECT_EQ(reader.role(entry), radioButtonRole) << name;
        EXPECT_EQ(reader.hasState(entry, checkedState), checked) << name;
    }
    key("Escape");
}

TEST_F(ScreenReaderWalk, upAndDownTellTheCurrentEntryOfTheSuggestionsAndOfAnOpenDropDown)
{
    ASSERT_NO_FATAL_FAILURE(startRead());
    const ScreenReader& reader = *m_reader;
    // The current entry is selected, and it is where the tree says the keyboard is, as a reader's "where am I" asks,
    // though the keys still go to the field.
    const auto expectCurrent = [&](const Node& entry, const QString& name, uint role) {
        EXPECT_EQ(reader.name(entry), name);
        EXPECT_EQ(reader.role(entry), role) << name.toStdString();
        EXPECT_TRUE(reader.hasState(entry, selectedState)) << name.toStdString();
        const QStringList focused = readAll().focused;
        EXPECT_TRUE(reader.hasState(entry, focusedState) && focused.size() == 1)
            << name.toStdString() << " is current; focused: " << focused.join('\n').toStdString();
    };
    // The keyboard stays in the field, where it types; the first row is current as the list appears, and told so.
    m_events->take();
    type("alice");
    ASSERT_TRUE(support::waitUntil([&] { return m_program->output().find(searchEnded) != std::string::npos; }))
        << "no suggestions";
    // The entry told of since the last events were taken, whose name begins with `name`.
    const auto told = [&](const QString& name) {
        Node entry;
        EXPECT_TRUE(support::waitUntil([&] {
            for (const Event& event : m_events->take())
                if (event.kind == "Focus.Focus" && reader.name(event.node).startsWith(name))
                    entry = event.node;
            return !entry.path.isEmpty();
        })) << "the entry current as the list appeared was not told: "
            << name.toStdString();
        return entry;
    };
    expectCurrent(told("alice"), "alice", listItemRole);
    // The entry that Up or Down makes current is told, selected.
    const QString link = "Continue with \"@alice\"";
    expectCurrent(toldAfter("Down", link), link, pushButtonRole);
    expectCurrent(toldAfter("Up", "alice"), "alice", listItemRole);
    // As the list closes, the field is where the reader is again, and it is told so.
    EXPECT_TRUE(reader.hasState(toldAfter("Escape", "Name or URL"), focusedState));
    // Where the search finds nothing, the link that goes on with the typed name is current from the start.
    const auto searches = [&] {
        const std::string output = m_program->output();
        std::size_t count = 0;
        for (std::size_t at = output.find(searchEnded); at != std::string::npos; at = output.find(searchEnded, at + 1))
            ++count;
        return count;
    };
    const std::size_t before = searches();
    m_events->take();
    key("ctrl+a");
    type("zzq");
    ASSERT_TRUE(support::waitUntil([&] { return searches() > before; })) << "no search";
    const Node alone = told("Continue with");
    EXPECT_TRUE(reader.hasState(alone, selectedState));
    key("Escape");

    // A drop-down list opens at the entry in force, the last one here, and Up and Down move through it.
    toldAfter("ctrl+comma", "Output Folder");
    Node field;
    for (int stop = 0; stop < 4 && reader.name(field) != "Auto Update"; ++stop)
        field = toldAfter("Tab");
    ASSERT_EQ(reader.name(field), "Auto Update");
    const Node first = toldAfter("space");
    const QString inForce = reader.name(first);
    expectCurrent(first, inForce, listItemRole);
    const Node previous = toldAfter("Up");
    EXPECT_NE(reader.name(previous), inForce);
    expectCurrent(previous, reader.name(previous), listItemRole);
    expectCurrent(toldAfter("Down", inForce), inForce, listItemRole);
    key("Escape");
}

} // namespace
} // namespace e2e
#include "ScreenReaderWalkTest.moc"
