#include "ProgramTest.h"
#include "ScreenReader.h"
#include "WindowText.h"

#include <support/Desktop.h>
#include <support/Files.h>
#include <support/Nginx.h>
#include <support/Wait.h>
#include <support/qt/BusService.h>
#include <support/qt/TrayWatcherAnswer.h>
#include <support/site/StandInSite.h>

#include <corvane/Addresses.h>
#include <corvane/utils/Regex.h>

#include <QCryptographicHash>
#include <QRegularExpression>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace e2e {
namespace {

namespace fs = std::filesystem;
namespace site = support::site;

constexpr fs::perms othersWrite = fs::perms::group_write | fs::perms::others_write;
constexpr fs::perms othersAll = fs::perms::group_all | fs::perms::others_all;

/// Beside the stand-in site, which has port 443.
constexpr std::uint16_t feedPort = 8443;
constexpr char newsPath[] = "/app/news/pelmora.json";
constexpr char messagesPath[] = "/app/messages/pelmora.xml";
constexpr char appcastPath[] = "/app/appcast/pelmora.xml";
constexpr char packagePath[] = "/app/update/pelmora.zip";

/// A line end that begins a forged record, a terminal's title and clear-screen escapes, a NUL and a line separator.
const std::string hostile =
    std::string("x\r\n2026-12-30 00:00:00.000 +0000 (0x1) [error] forged\x1b]0;TITLE\x07\x1b[2J") + '\0' +
    "\xE2\x80\xA8" + "end";

/// `hostile` as a view shows it on one line: each line end a space, and no control character.
const QString hostileLine = "x 2026-12-30 00:00:00.000 +0000 (0x1) [error] forged]0;TITLE[2J end";

/// The handle of a post's author, which subscribes to the author: the service may give any text.
const std::string authorHandle = "ana" + hostile;
const QString authorLine = "ana" + hostileLine;

/// The name of the signed-in user: markup, a terminal's title, a forged record, a NUL and a turn of the reading order.
const std::string signedInName =
    std::string("<b>me</b>\x1b]0;TITLE\x07\r\n2026-12-30 00:00:00.000 +0000 (0x1) [error] forged-user") + '\0' +
    "\xE2\x80\xAE" + "end";

/// The same as a JSON string's content.
std::string inJson(const std::string& text)
{
    std::string escaped;
    for (const unsigned char c : text) {
        if (c < 0x20 || c == '"' || c == '\\') {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", c);
            escaped += code;
        } else {
            escaped += static_cast<char>(c);
        }
    }
    return escaped;
}

std::string feedUrl(const std::string& path)
{
    return "https://" + std::string(corvane::addresses::makerDownloadHost) + ":" + std::to_string(feedPort) + path;
}

/// XML carries no ESC nor NUL, but a line end as character references.
std::string messages()
{
    const std::string forged = "&#13;&#10;2026-12-30 00:00:00.000 +0000 (0x1) [error] forged-by-feed";
    return "<feed><message><id>m" + forged + "</id><title>Offer" + forged + "</title><content>Text" + forged +
           "</content><actions><action url=\"file:///etc/passwd" + forged +
           "\" title=\"Visit\"/></actions>"
           "</message></feed>";
}

std::string news()
{
    const std::string text = inJson(hostile);
    return R"({"news": [{"id": ")" + text + R"(", "title": ")" + text + R"(", "preview_image_48x48": ")" + text +
           R"(", "timestamp": 1767000000000, "url": ")" + text + R"("}]})";
}

/// On the maker's download host and port 443, the only place that a package is fetched from. The stand-in site holds
/// that port: `servePackage` has it answer there with the package that `publishUpdate` made.
std::string packageUrl()
{
    return "https://" + std::string(corvane::addresses::makerDownloadHost) + packagePath;
}

void servePackage(const support::Nginx& nginx, site::StandInSite& server)
{
    const std::string package = support::readFile(nginx.root() / fs::path(packagePath).relative_path());
    server.tamper([package](const site::Request& request, site::Response& response) {
        if (request.host() == corvane::addresses::makerDownloadHost && request.path() == packagePath)
            response = {.body = package, .contentType = "application/zip"};
    });
}

/// Serves an update to a later version, whose program only ends when the update's installer starts it.
void publishUpdate(const support::Nginx& nginx)
{
    const fs::path folder = support::makeTemporaryFolder();
    fs::create_directories(folder / "pelmora");
    std::ofstream(folder / "pelmora/pelmora") << "#!/bin/sh\nexit 0\n";
    std::ofstream(folder / "pelmora/notes.txt") << "notes\n";
    const fs::path package = nginx.root() / fs::path(packagePath).relative_path();
    fs::create_directories(package.parent_path());
    support::run({"sh", "-c", "cd '" + folder.string() + "' && zip -qr '" + package.string() + "' pelmora"});
    const std::string digest =
        QCryptographicHash::hash(QByteArray::fromStdString(support::readFile(package)), QCryptographicHash::Md5)
            .toHex()
            .toStdString();
    nginx.put(appcastPath, "<rss><channel><item><title>Later</title><sparkle:version>99.0.0.0</sparkle:version>"
                           "<link>https://" +
                               std::string(corvane::addresses::makerWebHost) + "/</link><enclosure url='" +
                               packageUrl() + "' md5='" + digest + "'/></item></channel></rss>");
}

/// The account button, left of the notifications' at the window's right edge.
constexpr int accountButtonFromRight = 84;

/// Whether the words of the window show the signed-in user's name, which begins at `name`, on one line: its forged
/// record follows on the same line, and nothing but its own words come between.
testing::AssertionResult nameOnOneLine(const std::vector<std::pair<std::string, Found>>& words, const Found& name)
{
    constexpr int lineHeight = 8;
    std::string line;
    for (const auto& [word, at] : words) {
        if (std::abs(at.y - name.y) <= lineHeight && at.x >= name.x - 100)
            line += word + " ";
    }
    if (line.find("<b>me</b>]0;TITLE 2026-12-30 ") != std::string::npos)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the name's line reads: " << line;
}

/// The title of a track: a terminal's title, a forged record, a NUL, a line separator and a turn of the reading order.
/// The address of its page is made from its title.
const std::string trackTitle =
    std::string("tune \x1b]0;TITLE\x07\r\n2026-12-30 00:00:00.000 +0000 (0x1) [error] forged") + '\0' +
    "\xE2\x80\xA8\xE2\x80\xAE"
    "end";
/// The same as a view shows it on one line: each line end a space, and no control character.
const QString trackTitleLine = "tune ]0;TITLE 2026-12-30 00:00:00.000 +0000 (0x1) [error] forged end";

/// The texts among `texts` that hold a character that no view may show: a C0 or C1 control, DEL, a line or paragraph
/// separator, or a bidirectional control. The marks that the views put around an outside text to isolate it are
/// not read out.
QStringList withControls(const QStringList& texts)
{
    static const QRegularExpression controls("[\\x{0}-\\x{1f}\\x{7f}-\\x{9f}\\x{2028}\\x{2029}\\x{200e}\\x{200f}\\x{"
                                             "61c}\\x{202a}-\\x{202e}\\x{2066}-\\x{2069}]");
    QStringList found;
    for (const QString& text : texts) {
        if (text.contains(controls))
            found << text.toUtf8().toPercentEncoding(" <>()[]:;.+-/&").constData();
    }
    return found;
}

/// The tray of the desktop's panel, as far as the program can tell: its watcher on the session bus, which notes the
/// icon that registers with it.
class TrayWatcher
{
public:
    /// The bus name of the registered icon, or an empty text.
    std::string item() const
    {
        const std::lock_guard lock(m_mutex);
        return m_item;
    }

    /// What the tray reads from the icon: the answer of `interfaceMember`, as "interface.member", at `path` to
    /// `arguments`, as gdbus prints it.
    std::string ask(const std::string& path, const std::string& interfaceMember,
                    const std::vector<std::string>& arguments) const
    {
        support::Command command{"gdbus",         "call", "--session", "--dest",        item(),
                                 "--object-path", path,   "--method",  interfaceMember, "--"};
        // After "--", an argument such as -1 is no option of gdbus.
        command.insert(command.end(), arguments.begin(), arguments.end());
        return support::run(command);
    }

private:
    mutable std::mutex m_mutex;
    std::string m_item;
    const support::BusService m_service{"org.kde.StatusNotifierWatcher",
                                        support::trayWatcherAnswer([this](const QDBusMessage& call) {
                                            if (call.member() == "RegisterStatusNotifierItem") {
                                                const std::lock_guard lock(m_mutex);
                                                m_item = call.arguments().value(0).toString().toStdString();
                                            }
                                            return call.createReply();
                                        }),
                                        QDBusConnection::SessionBus, "/StatusNotifierWatcher"};
};

/// The program's log files.
std::vector<fs::path> logFiles()
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(home() / ".local/share/pelmora")) {
        if (entry.path().extension() == ".log")
            files.push_back(entry.path());
    }
    return files;
}

class OutsideInput : public ProgramTest
{
protected:
    OutsideInput()
    {
        // The window is read as a screen reader reads it.
        setenv("QT_ACCESSIBILITY", "1", 1);
        setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
        nginx.put(newsPath, news());
        nginx.put(messagesPath, messages());
        publishUpdate(nginx);
    }

    bool messagesFetched() const
    {
        const auto log = nginx.accessLog();
        return std::any_of(log.begin(), log.end(),
                           [](const std::string& line) { return line.find(messagesPath) != std::string::npos; });
    }

    const support::Nginx nginx{support::NginxOptions{.httpsPort = feedPort}};
    const TrayWatcher tray;
    std::unique_ptr<support::Process> m_bus;
    std::unique_ptr<ScreenReader> m_reader;
};

/// Every text that the service and the feeds give holds a line end, escapes and a NUL; the program, signed in as a
/// user whose name and avatar hold them too, runs a subscription and reads both feeds under umask 000, with its icon in
/// the tray. The window shows the name as it stands on one line, fetches no avatar from its address, and the tray
/// holds the program's own words. Every line of its log and of its settings is then one of its own, and nothing that
/// it made can be reached by another user where it is private, nor written where it is not.
TEST_F(OutsideInput, noTextFromOutsideForgesALogRecordAndNoFileItMakesIsWritableByOthers)
{
    // The post is the account's, and the service names another author, whom the tile's menu offers to subscribe to.
    const std::string author = R"({"uniqueId": ")" + inJson(authorHandle) + R"(", "nickname": ")" + inJson(hostile) +
                               R"(", "avatarThumb": ")" + inJson(hostile) + R"("})";
    site::Post post{.id = "7001", .author = "ana", .createTime = 1700000000, .description = hostile};
    post.recordOverrides["author"] = author;
    site::World world;
    world.accounts.push_back({.name = post.author, .posts = {post}});
    // A track whose title the service gives: its suggestion, its stack and the notices of its run show the title.
    const site::Post trackPost{.id = "7002", .author = "erik", .createTime = 1700000000, .videoSize = 21'000};
    world.tracks.push_back({.id = "9", .title = trackTitle, .posts = {trackPost}});
    // The address of the signed-in user's avatar holds their name.
    world.accounts.push_back({.name = signedInName});
    world.user = signedInName;
    site::StandInSite server(world);
    servePackage(nginx, server);
    // Signed in by an older release, which kept the session in the settings: the start moves it to the secret store.
    // With no pause before the track's run, which follows the account's.
    skipOnboarding(std::string(withoutPauses) + "systemTrayIconVisible=true\nSessionIdCookies=\"sessionid=" +
                   world.session + "; domain=." + corvane::addresses::serviceDomain + "; path=/\"\n");
    const QString address = startAccessibilityBus(m_bus);
    ASSERT_FALSE(address.isEmpty()) << "the accessibility bus did not start";
    m_reader = std::make_unique<ScreenReader>(address);
    const auto startedAt = fs::file_time_type::clock::now();

    const mode_t umask = ::umask(0);
    start(PELMORA_PROGRAM,
          {"--news", feedUrl(newsPath), "--messages", feedUrl(messagesPath), "--appcast", feedUrl(appcastPath)});
    ::umask(umask);
    ASSERT_TRUE(coreLoaded());
    ASSERT_TRUE(support::waitUntil([&] { return !m_reader->applications().isEmpty(); }))
        << "the program is not on the accessibility bus";
    // The update is offered soon after the start, in front of the window, where it takes the keys typed meanwhile:
    // later, before anything is typed into the window.
    ASSERT_TRUE(dialogShown("^Software Update$")) << "the update was not offered";
    key("Escape");
    ASSERT_TRUE(support::waitUntil([&] { return support::frontWindow(m_window) == m_window; }));
    type(post.author);
    ASSERT_TRUE(waitForWord(m_window, "Continue")) << "no suggestions";
    key("Down");
    key("Return");
    key("Return");
    ASSERT_TRUE(support::waitUntil([&] { return hasFile(outputFolder(), ".mp4", post.videoSize); }))
        << "the subscription saved nothing";
    // The post's tile, right-clicked, and its submenu "More", whose entries name the post's author.
    const auto clickAt = [](const QRect& box, const char* button) {
        support::run({"xdotool", "mousemove", std::to_string(box.center().x()), std::to_string(box.center().y()),
                      "click", button});
    };
    std::optional<Node> shown;
    QStringList read;
    ASSERT_TRUE(support::waitUntil([&] {
        return (shown = findShown(*m_reader, hostileLine, pushButtonRole)).has_value();
    })) << "no tile reads \""
        << hostileLine.toStdString() << "\"; the window reads:\n"
        << shownTexts(*m_reader).join('\n').toStdString();
    clickAt(m_reader->extents(*shown), "3");
    ASSERT_TRUE(support::waitUntil([&] { return (shown = findShown(*m_reader, "More", menuItemRole)).has_value(); }))
        << "the tile's menu did not open";
    clickAt(m_reader->extents(*shown), "1");
    const QString authorEntry = "Subscribe to Author: " + authorLine;
    EXPECT_TRUE(support::waitUntil([&] { return (read = shownTexts(*m_reader)).contains(authorEntry); }))
        << "no entry of the tile's menu reads \"" << authorEntry.toStdString() << "\"; the window reads:\n"
        << read.join('\n').toStdString();
    QStringList faults = withControls(read);
    key("Escape");
    key("Escape");
    // Back to the field, to search for the track.
    ASSERT_TRUE(support::waitUntil([&] { return (shown = findShown(*m_reader, "Name or URL")).has_value(); }));
    clickAt(m_reader->extents(*shown), "1");
    // Each text that the window shows of the track, as a screen reader reads it: the suggestion's row, and the
    // stack's tile and title, on one line without control characters.
    type("tune");
    EXPECT_TRUE(support::waitUntil([&] { return (read = shownTexts(*m_reader)).contains(trackTitleLine); }))
        << "no suggestion reads \"" << trackTitleLine.toStdString() << "\"; the window reads:\n"
        << read.join('\n').toStdString();
    faults << withControls(read);
    // The track's row, the only one, is the current one: Return chooses it, and Return again subscribes.
    key("Return");
    key("Return");
    ASSERT_TRUE(support::waitUntil([&] { return hasFile(outputFolder(), ".mp4", trackPost.videoSize); }))
        << "the track's subscription saved nothing";
    EXPECT_TRUE(support::waitUntil([&] { return (read = shownTexts(*m_reader)).count(trackTitleLine) >= 2; }))
        << "the track's stack does not read \"" << trackTitleLine.toStdString()
        << "\" as its tile and title; the window "
        << "reads:\n"
        << read.join('\n').toStdString();
    faults << withControls(read);
    // The first fetch of the messages comes half a minute after the start.
    ASSERT_TRUE(support::waitUntil([&] { return messagesFetched(); }, std::chrono::seconds(90)));
    const std::optional<Found> title = waitForWord(m_window, "Offer");
    ASSERT_TRUE(title) << "no notification shows the message";
    // So does its notice, whose title and text hold a line end as character references.
    const QString messageTitle = "Offer 2026-12-30 00:00:00.000 +0000 (0x1) [error] forged-by-feed";
    EXPECT_TRUE(support::waitUntil([&] { return (read = shownTexts(*m_reader)).contains(messageTitle); }))
        << "the message's notice does not read \"" << messageTitle.toStdString() << "\"; the window reads:\n"
        << read.join('\n').toStdString();
    faults << withControls(read);
    EXPECT_TRUE(faults.isEmpty()) << "texts with control characters:\n" << faults.join('\n').toStdString();
    // The account panel shows the signed-in user's name as it stands, markup and all, on one line of its own: neither
    // its line end nor its control characters are drawn.
    support::run({"xdotool", "mousemove", "--window", m_window,
                  std::to_string(windowGeometry(m_window).width() - accountButtonFromRight), "66", "click", "1"});
    const std::optional<Found> name = waitForWord(m_window, "<b>me</b>");
    ASSERT_TRUE(name) << "the account panel does not show the name as it stands";
    EXPECT_TRUE(nameOnOneLine(windowWords(m_window), *name));
    key("Escape");
    // The tray's tooltip and menu hold the program's own words, whatever came from outside.
    ASSERT_TRUE(support::waitUntil([&] { return !tray.item().empty(); })) << "the tray icon was not shown";
    const std::string trayTexts = tray.ask("/StatusNotifierItem", "org.freedesktop.DBus.Properties.Get",
                                           {"org.kde.StatusNotifierItem", "ToolTip"}) +
                                  tray.ask("/MenuBar", "com.canonical.dbusmenu.GetLayout", {"0", "-1", "[]"});
    EXPECT_THAT(trayTexts, testing::AllOf(testing::HasSubstr("'Pelmora'"), testing::HasSubstr("'Open Pelmora'"),
                                          testing::HasSubstr("'Quit Pelmora'")));
    for (const char* outside : {"forged", "TITLE", "me</b>", "Offer"})
        EXPECT_THAT(trayTexts, testing::Not(testing::HasSubstr(outside))) << trayTexts;
    // The message's button, found where the screen reader has it now: the notices may have moved since the title was
    // read off the screen, and its pink word is too faint to be read there.
    ASSERT_TRUE(support::waitUntil([&] { return (shown = findShown(*m_reader, "Visit", pushButtonRole)).has_value(); }))
        << "the message's notice has no button \"Visit\"; the window reads:\n"
        << shownTexts(*m_reader).join('\n').toStdString();
    clickAt(m_reader->extents(*shown), "1");
    ASSERT_TRUE(support::waitUntil([&] { return m_program->errors().find("Refused to open") != std::string::npos; }))
        << "the button's link was not refused";

    // Tools, "Check for Updates", offers it again, and "Install Update" downloads and unpacks it. Only this user may
    // reach the staging area, and so the package and what it unpacked to; nobody else may change any of them.
    support::activateWindow(m_window);
    support::run({"xdotool", "mousemove", "--window", m_window, "20", "15", "click", "1"});
    for (const char* step : {"Right", "Right", "Right", "Right", "Down", "Down", "Down", "Down", "Return"})
        key(step);
    // The check stands in a window of the same title until its answer comes, and the offer replaces it.
    ASSERT_TRUE(support::waitUntil([&] { return findShown(*m_reader, "Install Update", pushButtonRole).has_value(); }))
        << "Check for Updates offered nothing; the window reads:\n"
        << shownTexts(*m_reader).join('\n').toStdString();
    ASSERT_TRUE(dialogShown("^Software Update$")) << "the offer is not on the screen";
    key("Return");
    ASSERT_TRUE(support::waitUntil([&] { return m_program->output().find("extract completed") != std::string::npos; }))
        << "the update was not unpacked";
    const fs::path staging = home() / ".local/share/pelmora/Pelmora/upd";
    EXPECT_EQ(fs::status(staging).permissions(), fs::perms::owner_all);
    int staged = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(staging)) {
        staged += entry.path().filename() == "notes.txt";
        EXPECT_EQ(entry.status().permissions() & othersWrite, fs::perms::none) << entry.path();
    }
    EXPECT_EQ(staged, 1) << "the update was not unpacked into the staging area";
    // "Install and Relaunch".
    ASSERT_TRUE(dialogShown("^Software Update$"));
    key("Return");
    ASSERT_TRUE(support::waitUntil([&] { return !m_program->isRunning(); })) << "the program did not end to install";

    std::string all;
    const std::vector<fs::path> logs = logFiles();
    ASSERT_FALSE(logs.empty()) << "no log file";
    for (const fs::path& file : logs) {
        std::ifstream stream(file);
        for (std::string line; std::getline(stream, line);) {
            all += line + "\n";
            EXPECT_TRUE(
                corvane::regexSearch(line, R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{6} [-+]\d{4} \(0x[0-9a-f]{8}\) \[)"))
                << file << ": " << line;
        }
    }
    for (const std::string& raw : {std::string("\x1b"), std::string(1, '\0'), std::string("\r"), std::string("\x07")})
        EXPECT_EQ(all.find(raw), std::string::npos) << "a raw control character in the log";
    EXPECT_NE(all.find("\\r\\n2026-12-30 00:00:00.000 +0000 (0x1) [error] forged"), std::string::npos)
        << "no hostile text reached the log, so the test proves nothing";
    for (const std::string record : {"setName: ", "setAvatarUrl: "})
        EXPECT_TRUE(
            corvane::regexSearch(all, record + "[^\n]*\\\\x1b\\]0;TITLE\\\\x07\\\\r\\\\n2026-[^\n]*forged-user"))
            << "the signed-in user's " << record << "did not reach the log, escaped";
    // The window was given the avatar's address, and asked nobody for it.
    EXPECT_TRUE(
        corvane::regexSearch(all, "\\[images\\] the picture at https://media\\.[^\n]*forged-user[^\n]* is not fetched"))
        << "the window was not given the signed-in user's avatar";
    for (const site::Request& request : server.requests("/av/"))
        EXPECT_TRUE(request.path().starts_with("/av/ana/")) << request.path();

    // The settings keep the user's name and avatar: each of their lines is still a group, a key or empty.
    std::ifstream settings(home() / ".config/pelmora/Pelmora.conf");
    for (std::string line; std::getline(settings, line);)
        EXPECT_TRUE(corvane::regexSearch(line, R"(^(\[[^\]]+\]|[^=\s][^=]*=.*)?$)")) << line;

    // Every file and folder that the run made, below the home folder.
    // The secret store, which holds the session now, is this user's alone.
    int made = 0;
    int secrets = 0;
    for (auto entry = fs::recursive_directory_iterator(home()); entry != fs::recursive_directory_iterator(); ++entry) {
        if (entry->is_symlink() || entry->last_write_time() < startedAt)
            continue;
        ++made;
        const bool secret = entry->path().string().find("/secrets") != std::string::npos;
        secrets += secret;
        EXPECT_EQ(entry->status().permissions() & (secret ? othersAll : othersWrite), fs::perms::none) << entry->path();
    }
    EXPECT_GT(made, 10);
    EXPECT_GT(secrets, 1) << "the session was not moved to the secret store";
}

} // namespace
} // namespace e2e
