#include <Base/core/EndDeadline.h>
#include <Base/core/SettingsWriter.h>
#include <Base/core/UnsavedSettings.h>
#include <Base/system/CrashDump.h>
#include <Base/system/SystemSleep.h>
#include <corvane/http/requests/HttpSimpleResponse.h>
#include <support/CapturedLog.h>
#include <support/ChildCase.h>
#include <support/FileWrites.h>
#include <support/Files.h>
#include <support/HeldSyncs.h>
#include <support/MainThreadSyncs.h>
#include <support/Process.h>
#include <support/Wait.h>

#include <QSettings>

#include <fstream>
#include <functional>
#include <future>
#include <thread>

using namespace testing;
using Base::SettingsWriter;

namespace {

std::filesystem::path settingsFolder()
{
    return std::filesystem::path(QSettings().fileName().toStdString()).parent_path();
}

std::string settingsName()
{
    return std::filesystem::path(QSettings().fileName().toStdString()).filename();
}

TEST(SettingsWriter, WritesInOrderOffTheWindowsThreadAndIsReadBackAtOnce)
{
    {
        support::MainThreadSyncs syncs;
        QSettings().setValue("Test/direct", 1);
        ASSERT_THAT(syncs.take(), Contains(HasSubstr(settingsFolder().string())))
            << "the probe sees the window's syncs";
    }
    support::MainThreadSyncs syncs;
    for (int value = 0; value < 20; ++value) {
        SettingsWriter::setValue("Test/counter", value);
        EXPECT_EQ(SettingsWriter::value("Test/counter"), value);
    }
    SettingsWriter::setValue("Test/gone", "soon");
    SettingsWriter::remove("Test/gone");
    EXPECT_EQ(SettingsWriter::value("Test/gone", "default"), "default");

    SettingsWriter::waitForWrites();
    EXPECT_EQ(QSettings().value("Test/counter"), 19);
    EXPECT_FALSE(QSettings().contains("Test/gone"));
    EXPECT_THAT(syncs.take(), IsEmpty());
}

TEST(SettingsWriter, IsReadAtOnceWhileTheWriterWaitsForTheDiskToSaveTheFile)
{
    SettingsWriter::setValue("Test/before", "kept");
    Base::CrashDump::setSendCrashAttachments(Base::CrashDump::DoNotSend);
    SettingsWriter::waitForWrites();
    // Set by other code straight into the file, which the writer's readers see too.
    QSettings().setValue("Test/direct", "seen");
    const support::HeldSyncs disk;
    SettingsWriter::setValue("Test/held", 7);
    SettingsWriter::remove("Test/direct");
    SettingsWriter::setValue("Test/group/inner", 1);
    ASSERT_TRUE(support::waitUntil([&] { return disk.held() > 0; })) << "the writer saves the file";

    const struct
    {
        const char* name;
        std::function<QVariant()> read;
        QVariant expected;
    } reads[] = {
        {"a value written before", [] { return SettingsWriter::value("Test/before"); }, "kept"},
        {"the value being written", [] { return SettingsWriter::value("Test/held"); }, 7},
        {"a value removed after it", [] { return SettingsWriter::value("/Test//direct/", "gone"); }, "gone"},
        {"the keys of a group", [] { return QVariant(SettingsWriter::childKeys("/Test/")); },
         QStringList{"before", "held"}},
        {"the groups in a group", [] { return QVariant(SettingsWriter::childGroups("Test")); }, QStringList{"group"}},
        {"the crash reports' choice", [] { return QVariant(int(Base::CrashDump::sendCrashAttachments())); },
         int(Base::CrashDump::DoNotSend)},
    };
    for (const auto& [name, read, expected] : reads) {
        // On a thread of its own, so that a read that waits for the disk fails here instead of holding the test up.
        auto answer = std::make_shared<std::promise<QVariant>>();
        std::future<QVariant> value = answer->get_future();
        std::thread([answer, read] { answer->set_value(read()); }).detach();
        ASSERT_EQ(value.wait_for(support::patience), std::future_status::ready) << name << " waits for the disk";
        EXPECT_EQ(value.get(), expected) << name;
    }
}

/// Ends while the disk holds a settings save, once the end's other waits have taken `taken` of its deadline, and
/// expects the record of what was not stored to be whole as the end returns: the process may end then, and with it
/// the thread that writes the record.
void expectAnEndThatTheDiskHoldsToKeepWhatItDidNotStore(const std::function<void()>& taken)
{
    const QString record = Base::UnsavedSettings::recordOf(QSettings().fileName());
    QFile::remove(record);
    const support::HeldSyncs disk;
    SettingsWriter::setValue("Test/held", 1);
    ASSERT_TRUE(support::waitUntil([&] { return disk.held() > 0; })) << "the writer saves the file";
    SettingsWriter::remove("Test/after");

    Base::EndDeadline::begin();
    taken();
    EXPECT_FALSE(SettingsWriter::finishAtEnd());
    const QList<Base::SettingsChange> unsaved = {{"Test/held", 1}, {"Test/after", std::nullopt}};
    const auto kept = Base::UnsavedSettings::read(record);
    ASSERT_TRUE(kept) << "no whole record";
    EXPECT_EQ(*kept, unsaved);
    QFile::remove(record);
}

TEST(SettingsWriter, AnEndThatTheDiskHoldsHasKeptWhatItDidNotStoreAsItReturns)
{
    expectAnEndThatTheDiskHoldsToKeepWhatItDidNotStore([] {});
}

TEST(SettingsWriter, AnEndWhoseOtherWaitsTookAllTheyCouldStillKeepsWhatItDidNotStore)
{
    // As a database or the keyring that the same disk or a silent peer holds: each wait takes what remains.
    expectAnEndThatTheDiskHoldsToKeepWhatItDidNotStore([] {
        ASSERT_TRUE(
            support::waitUntil([] { return Base::EndDeadline::remaining(SettingsWriter::endLimit).count() == 0; }));
    });
}

TEST(SettingsWriter, KeepsTheFileOfAnotherApplicationApartFromTheProgramsOwn)
{
    support::MainThreadSyncs syncs;
    SettingsWriter::setValue("Test/shared", "own");
    SettingsWriter::setValue("Test/shared", "theirs", "Shared");
    EXPECT_EQ(SettingsWriter::value("Test/shared"), "own");
    EXPECT_EQ(SettingsWriter::value("Test/shared", {}, "Shared"), "theirs");
    SettingsWriter::remove("Test/shared", "Shared");
    EXPECT_EQ(SettingsWriter::value("Test/shared", "gone", "Shared"), "gone");

    SettingsWriter::waitForWrites();
    EXPECT_EQ(QSettings().value("Test/shared"), "own");
    EXPECT_FALSE(QSettings(QCoreApplication::organizationName(), "Shared").contains("Test/shared"));
    EXPECT_THAT(syncs.take(), IsEmpty());
}

/// The program's name for the settings file of another application, which the window's thread first uses once it
/// has shown a window.
constexpr char lateFile[] = "Other";
/// Names the file whose presence holds the folder, for the child: the probe takes its own variables out of the
/// environment.
constexpr char holdVariable[] = "SETTINGS_HOLD";

/// Run by `SettingsWriter.AFileFirstUsedOnceTheWindowHasShownWaitsForNoDisk` in a process of its own, whose settings
/// folder the preloaded probe holds, as a share that has stopped answering, while the file that `holdVariable` names
/// exists.
TEST(SettingsWriterChild, UsesAFileFirstWhileItsFolderIsHeld)
{
    // The window's longest stall that the walks allow.
    constexpr auto longestStall = std::chrono::seconds(1);
    const std::filesystem::path hold = qEnvironmentVariable(holdVariable).toStdString();
    ASSERT_FALSE(hold.empty());
    EXPECT_EQ(SettingsWriter::value("Test/own", 1), 1);
    SettingsWriter::windowShown();

    support::writeFile(hold, "");
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(SettingsWriter::value("Test/stored", -1, lateFile), -1);
    SettingsWriter::setValue("Test/new", 8, lateFile);
    EXPECT_EQ(SettingsWriter::value("Test/new", -1, lateFile), 8);
    EXPECT_EQ(SettingsWriter::childKeys("Test", lateFile), QStringList{"new"});
    EXPECT_LT(std::chrono::steady_clock::now() - asked, longestStall) << "the window's thread waited for the disk";

    // Once the disk answers, the file reads as it is, with the change made meanwhile, which is stored.
    std::filesystem::remove(hold);
    EXPECT_TRUE(support::waitUntil([] { return SettingsWriter::value("Test/stored", -1, lateFile) == 5; }));
    EXPECT_EQ(SettingsWriter::value("Test/new", -1, lateFile), 8);
    SettingsWriter::waitForWrites();
    const QSettings stored(QCoreApplication::organizationName(), lateFile);
    EXPECT_EQ(stored.value("Test/new"), 8);
    EXPECT_EQ(stored.value("Test/stored"), 5);
}

TEST(SettingsWriter, AFileFirstUsedOnceTheWindowHasShownWaitsForNoDisk)
{
    support::writeFile(settingsFolder() / (std::string(lateFile) + ".conf"), "[Test]\nstored=5\n");
    const std::filesystem::path hold = support::makeTemporaryFolder() / "held";
    const support::ChildEnd end = support::runChildCase(
        {"LD_PRELOAD=" WINDOW_SYNCS_PROBE, "SUPPORT_HOLD_DISK=" + hold.string(),
         std::string(holdVariable) + "=" + hold.string(), "SUPPORT_HELD_FOLDERS=" + settingsFolder().string()},
        "SettingsWriterChild.UsesAFileFirstWhileItsFolderIsHeld");
    std::filesystem::remove(hold);
    EXPECT_EQ(end.exitCode, 0) << end.output << end.errors;
}

TEST(SettingsWriter, WritesNoValueThatTheFileHoldsAlready)
{
    struct Case
    {
        std::string stored; // as the file holds it
        QVariant written;
        bool rewrites;
    };
    const Case cases[] = {
        {"true", true, false},
        {"42", 42, false},
        {"text", "text", false},
        {"true", false, true},
        {"42", "42 ", true},
        {"", "", false},
        // A list has no text, so lists that differ must not pass for equal.
        {"a, b", QStringList{"a", "c"}, true},
        {"a, b", QStringList{"a", "b"}, false},
    };
    support::FileWrites writes(settingsFolder());
    for (size_t number = 0; number < std::size(cases); ++number) {
        const auto& [stored, written, rewrites] = cases[number];
        // As an earlier run left it. The padding changes the file's size, so that this run reads it again.
        std::ofstream(QSettings().fileName().toStdString())
            << "[Test]\nvalue=" << stored << "\npadding=" << std::string(number, 'x') << "\n";
        writes.take(settingsName());

        SettingsWriter::setValue("Test/value", written);
        SettingsWriter::waitForWrites();
        EXPECT_EQ(writes.take(settingsName()), rewrites ? 1 : 0)
            << "case " << number << ": " << stored << " then " << written.toString().toStdString();
        EXPECT_EQ(QSettings().value("Test/value"), written) << "case " << number;
    }
}

TEST(SettingsWriter, NoSettingOfTheBaseLibraryIsSavedOnTheWindowsThread)
{
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"prevent sleep on", [] { Base::SystemSleep::setEnabled(true); }},
        {"prevent sleep off", [] { Base::SystemSleep::setEnabled(false); }},
        {"send crash attachments", [] { Base::CrashDump::setSendCrashAttachments(Base::CrashDump::Send); }},
        {"do not send them", [] { Base::CrashDump::setSendCrashAttachments(Base::CrashDump::DoNotSend); }},
        {"crash settings fetched",
         [] {
             Base::CrashDump::readSettings(
                 {.body = R"({"crashpad": {"url": "https://crash.test/", "keys": {"release": "r"}}})"});
         }},
    };
    for (const auto& [name, change] : changes) {
        support::MainThreadSyncs syncs;
        change();
        EXPECT_THAT(syncs.take(), IsEmpty()) << name;
        SettingsWriter::waitForWrites();
    }
    EXPECT_EQ(Base::CrashDump::sendCrashAttachments(), Base::CrashDump::DoNotSend);
    EXPECT_EQ(QSettings().value("Crash/ServerUrl"), "https://crash.test/");
    EXPECT_FALSE(Base::SystemSleep::enabled());
}

/// A drive of its own in place of the settings' folder, filled to its last byte with the settings file on it.
class FullSettingsDrive
{
public:
    explicit FullSettingsDrive(const std::string& settings)
    {
        support::run({"mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", settingsFolder().string()});
        support::writeFile(settingsFolder() / settingsName(), settings);
        std::ofstream filler(settingsFolder() / "filler");
        const std::string page(4096, 'x');
        while (filler << page << std::flush) {
        }
    }
    ~FullSettingsDrive() { support::run({"umount", settingsFolder().string()}); }
};

TEST(SettingsWriter, LeavesAFileThatNoLongerReadsAsSettingsOrThatTheDiskRefusesAsItWasAndTellsItOnce)
{
    std::vector<SettingsWriter::Failure> told;
    SettingsWriter::setFailureHandler([&](const SettingsWriter::Failure& failure) { told.push_back(failure); });
    const std::string userSettings = "[Settings]\noutputFolder=/media/videos\n";
    const std::string wide("\xFF\xFE[\0S\0]\0", 8);
    const support::CapturedLog log;
    const std::string notes = "Buy milk\nCall Ana\n";
    // The user's notes, outside the settings' folder.
    const std::filesystem::path notesFile = support::makeTemporaryFolder() / "notes.txt";
    const std::string path = QSettings().fileName().toStdString();
    enum Change
    {
        Rewritten,
        Linked,
        Piped,
        DiskFilled
    };
    const struct
    {
        const char* name;
        Change change;
        /// What the file, or the file that it links to, holds.
        std::string text;
        std::string cause;
        bool unreadable;
    } cases[] = {
        {"turned into UTF-16", Rewritten, wide, "it is not text in UTF-8", true},
        {"turned into plain text", Rewritten, notes, "it does not read as settings", true},
        {"turned into a link to the user's notes", Linked, notes,
         "it is a link to " + notesFile.string() + ", and it does not read as settings", true},
        // Opening it would hold the writer for ever.
        {"replaced by a pipe", Piped, "", "it is not a regular file", true},
        {"on a full disk", DiskFilled, userSettings, "No space left on device", false},
    };
    for (const auto& [name, change, text, cause, unreadable] : cases) {
        SCOPED_TRACE(name);
        told.clear();
        std::filesystem::remove(path);
        std::optional<FullSettingsDrive> drive;
        if (change == Rewritten) {
            support::writeFile(path, text);
        } else if (change == Linked) {
            support::writeFile(notesFile, text);
            std::filesystem::create_symlink(notesFile, path);
        } else if (change == Piped) {
            support::run({"mkfifo", path});
        } else {
            drive.emplace(text);
        }

        // A window moved and the program quit: three values, one notice.
        for (const char* key : {"Window/rect", "Window/maximized", "Window/fullScreen"})
            SettingsWriter::setValue(key, name);
        SettingsWriter::waitForWrites();
        if (change == Linked) {
            EXPECT_TRUE(std::filesystem::is_symlink(path));
            EXPECT_EQ(support::readFile(notesFile), text);
        } else if (change != Piped) {
            EXPECT_EQ(support::readFile(path), text);
        }
        ASSERT_TRUE(support::waitUntil([&] { return !told.empty(); })) << "the failure was never told";
        QCoreApplication::processEvents();
        ASSERT_EQ(told.size(), 1u) << told.back().cause.toStdString();
        EXPECT_EQ(told.front().path.toStdString(), path);
        EXPECT_EQ(told.front().cause.toStdString(), cause);
        EXPECT_EQ(told.front().unreadable, unreadable);
        EXPECT_EQ(log.count("The settings file " + path + " cannot be " + (unreadable ? "read: " : "written: ") +
                            cause + "; it is left as it was"),
                  1u)
            << log.text();
    }
    std::filesystem::remove(path);
    SettingsWriter::setFailureHandler({});
}

} // namespace
