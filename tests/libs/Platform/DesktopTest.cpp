/*
 * Tests what the platform library asks of a Linux desktop: opening files, showing them in their
 * folder, starting at login, handling links and holding off sleep. Scripts take the place of the
 * programs that the desktop would start and write down what reached them, and services on the bus
 * take the place of the file manager and the login manager. Results come through callbacks, so the
 * tests wait for a condition instead of reading at once. Where a test must catch work halfway, a
 * file named "go" or a semaphore holds the other side until it is let go.
 */
#include <support/qt/BusService.h>

#include <Platform/AutoStartEntry.h>
#include <Platform/FileManager.h>
#include <Platform/FileOpener.h>
#include <Platform/SleepInhibitor.h>
#include <Platform/UrlSchemeHandler.h>
#include <support/Files.h>
#include <support/Process.h>

#include <semaphore>

#include <poll.h>
#include <unistd.h>

using namespace testing;
namespace fs = std::filesystem;

namespace {

/// A script that writes down its arguments.
class Recorder
{
public:
    explicit Recorder(const std::string& name) : m_path(m_folder / name)
    {
        // printf repeats its format for each argument, so the arguments a and "b c" are written as
        // <a><b c>, which shows where one ends. The folder stands unquoted in the script and must
        // hold no spaces; an awkward name touches the script's own path alone.
        support::writeFile(m_path, "#!/bin/sh\nprintf '<%s>' \"$@\" >" + (m_folder / "arguments").string());
        fs::permissions(m_path, fs::perms::owner_all);
    }

    QString folder() const { return m_folder.c_str(); }
    QString path() const { return m_path.c_str(); }

    std::string arguments() const
    {
        std::string text;
        // The shell creates the file before printf fills it, so an empty file counts as not
        // written yet.
        EXPECT_TRUE(support::waitUntil([&] { return !(text = support::readFile(m_folder / "arguments")).empty(); }));
        return text;
    }

private:
    // Must stay declared before m_path, whose initializer reads it: members are made in the order
    // of their declaration.
    fs::path m_folder = support::makeTemporaryFolder();
    fs::path m_path;
};

// Holds what a shell or a desktop entry treats specially: spaces, both kinds of quotes, a
// variable, backticks and a backslash, and a letter outside ASCII besides.
constexpr char awkwardName[] = R"(my "prögram" $HOME `a` \ 'b')";

fs::path configFolder()
{
    return QDir::homePath().toStdString() + "/.config";
}

/// Whether the desktop's opener could open the file, as it reports.
bool opened(const fs::path& file)
{
    // Without an answer in time the expectation fails and the result counts as false, so a
    // caller's EXPECT_FALSE cannot hide the missing answer.
    std::optional<bool> result;
    Platform::openFile(QString::fromStdString(file), [&](bool opened) { result = opened; });
    EXPECT_TRUE(support::waitUntil([&] { return result.has_value(); }));
    return result.value_or(false);
}

bool shownInFolder(const QString& path)
{
    std::optional<bool> result;
    Platform::showInFolder(path, [&](bool shown) { result = shown; });
    EXPECT_TRUE(support::waitUntil([&] { return result.has_value(); }));
    return result.value_or(false);
}

/// A script `name` in `folder` that writes its first argument into the file "starts" beside it, and then runs until
/// the file "go" is made there.
void writeWaitingScript(const fs::path& folder, const std::string& name)
{
    // Appends with >>, so a second start would leave a second line. The tests compare the whole
    // file with one line to prove a single start.
    support::writeFile(folder / name, "#!/bin/sh\necho \"$1\" >>" + (folder / "starts").string() + "\nwhile [ ! -e " +
                                          (folder / "go").string() + " ]; do sleep 0.05; done\n");
    fs::permissions(folder / name, fs::perms::owner_all);
}

TEST(FileOpener, OpensAFileWithTheDesktopsProgramAndSaysWhenNoneCan)
{
    using namespace std::string_literals;
    // The start of an MP4 file, which is all that the desktop looks at to know its type.
    const fs::path clip = support::makeTemporaryFolder() / "a clip.mp4";
    // The s suffix keeps the zero bytes, at the first of which a plain C string would end. The
    // literal is split after \x18 because the f of ftyp is a hex digit and would be drawn into the
    // escape. 0x18 is 24, the size of this whole box: 4 bytes of length and 20 that follow.
    support::writeFile(clip, "\0\0\0\x18"
                             "ftypmp42\0\0\0\0mp42isom"s);
    EXPECT_FALSE(opened(clip)) << "this desktop has no video player";

    const Recorder player("player");
    const fs::path applications = QDir::homePath().toStdString() + "/.local/share/applications";
    support::writeFile(applications / "player.desktop", "[Desktop Entry]\nType=Application\nName=Player\nExec=" +
                                                            player.path().toStdString() + " %f\nMimeType=video/mp4;\n");
    // The entry says what the program can open, and this list makes it the default for the type.
    support::writeFile(configFolder() / "mimeapps.list", "[Default Applications]\nvideo/mp4=player.desktop\n");
    EXPECT_TRUE(opened(clip));
    EXPECT_EQ(player.arguments(), "<" + clip.string() + ">");

    // The list of defaults still names the entry, so this covers a default whose program is no
    // longer installed.
    fs::remove(applications / "player.desktop");
    EXPECT_FALSE(opened(clip)) << "the player has gone";
}

TEST(FileOpener, ANameLikeAnOptionOrACommandReachesThePlayerAsItStandsAndRunsNothing)
{
    using namespace std::string_literals;
    const Recorder player("player");
    const fs::path applications = QDir::homePath().toStdString() + "/.local/share/applications";
    support::writeFile(applications / "player.desktop", "[Desktop Entry]\nType=Application\nName=Player\nExec=" +
                                                            player.path().toStdString() + " %f\nMimeType=video/mp4;\n");
    support::writeFile(configFolder() / "mimeapps.list", "[Default Applications]\nvideo/mp4=player.desktop\n");

    // The folder is awkward too, for a command that is built from the whole path would run the
    // part in $( ) whatever the file is called.
    const fs::path folder = support::makeTemporaryFolder() / "-folder $(touch ran)";
    for (const char* name : {"-x.mp4", "--help.mp4", "$(touch ran).mp4", "`touch ran`;a.mp4"}) {
        const fs::path clip = folder / name;
        support::writeFile(clip, "\0\0\0\x18"
                                 "ftypmp42\0\0\0\0mp42isom"s);
        EXPECT_TRUE(opened(clip)) << name;
        EXPECT_EQ(player.arguments(), "<" + clip.string() + ">");
        // Without this the next round could read the arguments of the round before, as arguments()
        // takes the first text that it finds.
        fs::remove(player.folder().toStdString() + "/arguments");
    }
    // A relative path, so this looks in the test's own working directory; the next check covers a
    // command run from the clip's folder.
    EXPECT_FALSE(fs::exists("ran")) << "a name ran a command";
    EXPECT_FALSE(fs::exists(folder / "ran")) << "a name ran a command";
}

TEST(FileOpener, PressesWhileTheOpenerIsAtWorkStartItOnceAndAllGetItsAnswer)
{
    using namespace std::string_literals;
    // A player that stays open until it is let go, as the opener waits for it here.
    const fs::path folder = support::makeTemporaryFolder();
    writeWaitingScript(folder, "player");
    const fs::path applications = QDir::homePath().toStdString() + "/.local/share/applications";
    support::writeFile(applications / "player.desktop",
                       "[Desktop Entry]\nType=Application\nName=Player\nExec=" + (folder / "player").string() +
                           " %f\nMimeType=video/mp4;\n");
    support::writeFile(configFolder() / "mimeapps.list", "[Default Applications]\nvideo/mp4=player.desktop\n");
    const fs::path clip = folder / "a clip.mp4";
    support::writeFile(clip, "\0\0\0\x18"
                             "ftypmp42\0\0\0\0mp42isom"s);

    // Adding the bool counts the good answers alone, so 3 means that each press was told yes.
    int answered = 0;
    for (int press = 0; press < 3; ++press)
        Platform::openFile(QString::fromStdString(clip), [&](bool opened) { answered += opened; });
    ASSERT_TRUE(support::waitUntil([&] { return fs::exists(folder / "starts"); }));
    // The player has started but waits for "go", so an answer by now would have come before the
    // opener ended.
    EXPECT_EQ(answered, 0);
    support::writeFile(folder / "go", "");
    EXPECT_TRUE(support::waitUntil([&] { return answered == 3; }));
    EXPECT_EQ(support::readFile(folder / "starts"), clip.string() + "\n");
}

TEST(FileOpener, AnOpenerThatDoesNotEndIsToldLateToEveryPressAndStartedOnce)
{
    using namespace std::chrono_literals;
    // An opener that is stuck until it is let go.
    const fs::path folder = support::makeTemporaryFolder();
    writeWaitingScript(folder, "xdg-open");
    // The script's folder goes in front, so it is found before an installed xdg-open, while the
    // rest of PATH still serves the commands that the script runs.
    qputenv("PATH", QByteArray(folder.c_str()) + ':' + qgetenv("PATH"));

    using Ask = std::function<void(std::function<void(bool)> done, std::function<void()> late)>;
    const std::pair<const char*, Ask> asks[] = {
        {"/clips/a.mp4",
         [](auto done, auto late) { Platform::openFile("/clips/a.mp4", std::move(done), std::move(late), 300ms); }},
        // No file manager answers on the bus: the opener opens the folder.
        {"/photos",
         [](auto done, auto late) {
             Platform::showInFolder("/photos/b.jpg", std::move(done), std::move(late), 300ms);
         }},
    };
    for (const auto& [opened, ask] : asks) {
        // A "go" left from the round before would let the script end at once, and its old line in
        // "starts" would spoil the comparison below.
        fs::remove(folder / "go");
        fs::remove(folder / "starts");
        int late = 0;
        int answered = 0;
        for (int press = 0; press < 2; ++press)
            ask([&](bool) { ++answered; }, [&] { ++late; });
        ASSERT_TRUE(support::waitUntil([&] { return late == 2; })) << opened;
        // A press once the opener is late is told so at once.
        ask([&](bool) { ++answered; }, [&] { ++late; });
        // Checked without waiting: the third press has to be told within the call itself. Being
        // late is no answer, so answered is still 0, and all three presses get theirs once the
        // opener ends.
        EXPECT_EQ(late, 3) << opened;
        EXPECT_EQ(answered, 0) << opened;

        support::writeFile(folder / "go", "");
        EXPECT_TRUE(support::waitUntil([&] { return answered == 3; })) << opened;
        // For the second case the opener is given /photos, the folder of b.jpg, and not the file.
        EXPECT_EQ(support::readFile(folder / "starts"), std::string(opened) + "\n");
    }
}

TEST(AutoStartEntry, StartsAProgramWithAnAwkwardPath)
{
    const Recorder program(awkwardName);
    const Platform::AutoStartEntry entry("Pelmora");
    // In a desktop entry's Exec line %u is a placeholder for a link, so the argument 100%u arrives
    // whole only if its percent sign is escaped.
    ASSERT_TRUE(entry.write(program.path(), {"--autostart", "100%u"}));

    // Lets gio read the entry, so the quoting is judged by a real parser of desktop entries and
    // not by comparing text.
    support::run({"gio", "launch", configFolder() / "autostart/Pelmora.desktop"});
    EXPECT_EQ(program.arguments(), "<--autostart><100%u>");

    EXPECT_TRUE(entry.remove());
    EXPECT_FALSE(entry.exists());
}

TEST(UrlScheme, LinksReachTheProgramAndTheUsersAssociationsStay)
{
    const fs::path list = configFolder() / "mimeapps.list";
    // The scheme also stands under Added Associations, where its line must stay as it is. The line
    // to replace is the one under Default Applications, which has spaces around its equals sign
    // and so must be matched by key and not by exact text.
    const std::string before = "# mine\n[Added Associations]\nx-scheme-handler/pelmorark=other.desktop;\n\n"
                               "[Default Applications]\ntext/plain=editor.desktop\n";
    support::writeFile(list, before + "x-scheme-handler/pelmorark = other.desktop\n");
    const Recorder program(awkwardName);

    // Registers a path that is soon out of date. The second call has to lead the links to the new
    // program, yet the list already names the handler and must not be written again, which its
    // unchanged time shows.
    ASSERT_TRUE(Platform::registerUrlScheme("pelmorark", "Pelmora", "/moved/away"));
    const auto written = fs::last_write_time(list);
    ASSERT_TRUE(Platform::registerUrlScheme("pelmorark", "Pelmora", program.path()));
    EXPECT_EQ(support::readFile(list), before + "x-scheme-handler/pelmorark=pelmorark-handler.desktop;\n");
    EXPECT_EQ(fs::last_write_time(list), written);

    // Now there is no list to edit, so registering has to make one that gio can follow to the
    // program.
    fs::remove(list);
    ASSERT_TRUE(Platform::registerUrlScheme("pelmorark", "Pelmora", program.path()));
    support::run({"gio", "open", "pelmorark://word/?x=1"});
    EXPECT_EQ(program.arguments(), "<pelmorark://word/?x=1>");
}

TEST(FileManager, SelectsTheFileOrElseOpensItsFolderAndSaysWhenNeitherCan)
{
    const Recorder opener("xdg-open");
    qputenv("PATH", opener.folder().toUtf8() + ':' + qgetenv("PATH"));
    {
        // Declared before the service, so it outlives the handler that fills it. A promise takes
        // one value, so a second call would throw.
        std::promise<QVariantList> shown;
        const support::BusService manager("org.freedesktop.FileManager1", [&](const QDBusMessage& call) {
            // The signature ass is an array of strings, the files' addresses, followed by one
            // string.
            EXPECT_TRUE(call.member() == "ShowItems" && call.signature() == "ass");
            shown.set_value(call.arguments());
            return call.createReply();
        });
        EXPECT_TRUE(shownInFolder("/videos/a #1é.mp4"));
        // Left as it is, the # would begin a fragment and cut the name short, so it is sent as
        // %23; the space becomes %20 and é its two UTF-8 bytes, %C3%A9.
        EXPECT_EQ(shown.get_future().get().at(0).toStringList().join(' ').toStdString(),
                  "file:///videos/a%20%231%C3%A9.mp4");
    }
    // The file manager left the bus with the block above, so the opener is asked instead, and for
    // the folder.
    EXPECT_TRUE(shownInFolder("/photos/b.jpg"));
    EXPECT_EQ(opener.arguments(), "</photos>");

    // The desktop's opener that knows no program for a folder, as where no file manager is installed.
    support::writeFile(opener.path().toStdString(), "#!/bin/sh\necho \"no method available\" >&2\nexit 3\n");
    // The script's exit code of 3 has to come through as a no, though the script itself was found
    // and started.
    EXPECT_FALSE(shownInFolder("/photos/b.jpg"));
}

TEST(FileManager, PressesWhileTheFileManagerIsAtWorkAskItOnceAndAllGetItsAnswer)
{
    // Atomic because the service's handler counts while the test's thread reads.
    std::atomic<int> calls = 0;
    std::binary_semaphore answer(0);
    const support::BusService manager("org.freedesktop.FileManager1", [&](const QDBusMessage& call) {
        ++calls;
        // Holds the reply back while the test goes on, which works because the handler does not
        // run on the test's thread.
        answer.acquire();
        return call.createReply();
    });
    int shown = 0;
    for (int press = 0; press < 3; ++press)
        Platform::showInFolder("/videos/a.mp4", [&](bool answered) { shown += answered; });
    ASSERT_TRUE(support::waitUntil([&] { return calls == 1; }));
    // One release lets one call through; a second call would stay blocked here and the count would
    // show it.
    answer.release();
    EXPECT_TRUE(support::waitUntil([&] { return shown == 3; }));
    EXPECT_EQ(calls, 1);
}

TEST(SleepInhibitor, HoldsTheLoginManagersLockWhileItLives)
{
    // The login manager is sought on the system bus. Pointing that address at the session bus lets
    // the service made below be found there.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", qgetenv("DBUS_SESSION_BUS_ADDRESS"));
    int lock[2];
    ASSERT_EQ(pipe(lock), 0);
    const auto isReleased = [&](int waitMs) {
        // No events are asked for, as poll reports a hang-up regardless. It returns 1 once no
        // write end of the pipe is open any more, which is how a released lock shows.
        pollfd reader{.fd = lock[0]};
        return poll(&reader, 1, waitMs) == 1;
    };

    // Lives outside the block so that it outlasts the service: the lock must then be held by the
    // inhibitor and not by something that the service kept.
    std::optional<Platform::SleepInhibitor> inhibitor;
    {
        const support::BusService manager("org.freedesktop.login1", [&](const QDBusMessage& call) {
            EXPECT_EQ(call.arguments(), QVariantList({"sleep", "Pelmora", "Busy", "block"}));
            return call.createReply(QVariant::fromValue(QDBusUnixFileDescriptor(lock[1])));
        });
        inhibitor.emplace("Pelmora", "Busy");
        ASSERT_TRUE(support::waitUntil([&] { return inhibitor->holds(); }));
    }
    // Closes the test's own write end. If the pipe has still not hung up after this, the inhibitor
    // holds a copy.
    close(lock[1]);
    EXPECT_FALSE(isReleased(0));
    inhibitor.reset();
    // Given time, as the last copy of the descriptor may be closed a little after the inhibitor
    // has gone.
    EXPECT_TRUE(isReleased(support::patience.count()));
}

TEST(SleepInhibitor, WaitsNotForTheLoginManagerAndGivesBackALockThatCameTooLate)
{
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", qgetenv("DBUS_SESSION_BUS_ADDRESS"));
    int lock[2];
    ASSERT_EQ(pipe(lock), 0);
    const auto isReleased = [&] {
        pollfd reader{.fd = lock[0]};
        return poll(&reader, 1, 0) == 1;
    };
    // A login manager that answers only when told to, and each time with a copy of the pipe's end.
    std::counting_semaphore<2> answers(0);
    const support::BusService manager("org.freedesktop.login1", [&](const QDBusMessage& call) {
        // One permit lets one reply go, so the test decides for each request when it is answered.
        answers.acquire();
        return call.createReply(QVariant::fromValue(QDBusUnixFileDescriptor(lock[1])));
    });

    // Told to answer only once the inhibitor is made: a maker that waited would have given up by then.
    std::optional<Platform::SleepInhibitor> inhibitor;
    inhibitor.emplace("Pelmora", "Busy");
    answers.release();
    EXPECT_TRUE(support::waitUntil([&] { return inhibitor->holds(); }));

    // An answer that comes after the work has ended is given back.
    inhibitor.emplace("Pelmora", "Busy");
    // The second emplace ended the first inhibitor, and with it the first lock, and sent a new
    // request. This reset comes before that request's answer is let go, so the answer finds nobody
    // who wants it.
    inhibitor.reset();
    answers.release();
    close(lock[1]);
    // A lock kept from the late answer would leave a write end open, and this wait would run out.
    EXPECT_TRUE(support::waitUntil(isReleased));
}

} // namespace
