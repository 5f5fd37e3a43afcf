/*
 * Runs the program's main view model on real settings files and library folders, and checks what
 * is stored, restored, refused or moved. A case prepares the settings or the library first, since
 * they are read as the program starts, then calls start() or load() and acts on the view models.
 * Saves are made in the background, so SettingsWriter::waitForWrites() comes before a look at the
 * stored values. Resetting m_main ends one run, after which the files can be changed for the next.
 * The SettingsFileTest cases need no program and ask the checks of the settings file directly.
 */
#include "MainFixture.h"
#include <Base/core/SettingsWriter.h>

#include <AppUtils/settings/SettingsFile.h>
#include <support/Files.h>
#include <support/HeldSyncs.h>
#include <support/LibraryHolders.h>
#include <support/OwnerPermissions.h>
#include <support/Process.h>
#include <support/StalledMount.h>
#include <support/qt/TimerLateness.h>

#include <iostream>

#include <QSettings>

namespace {

using namespace test;
using Dravelin::ViewModel::Settings;

// Adds a start that reports the state it reached, for the cases in which loading is meant to stop
// at a problem, such as a damaged database or a missing folder.
class SettingsTest : public MainFixture
{
protected:
    // Goes through m_main, so it must not be called between m_main.reset() and the next start.
    Settings& settings() { return *m_main->settingsViewModel(); }

    /// As the program starts, up to the end of the core's load and of the window's database's opening, which goes on
    /// on a thread of its own and writes the database's file.
    Main::State load()
    {
        create();
        // EXPECT is used because the ASSERT macros return without a value and do not compile in a
        // function that returns one.
        EXPECT_TRUE(support::waitUntil([&] { return !m_main->loading(); })) << "the core never loaded";
        // Without this second wait, a case that takes checksums of the library or changes its
        // files could meet the window's database half written.
        EXPECT_TRUE(support::waitUntil([&] { return !m_main->appDatabaseOpening(); }))
            << "the window's database never opened";
        return m_main->state();
    }
};

TEST_F(SettingsTest, aFirstStartSelectsTheDefaultsAndStoresTheAutoUpdateChoices)
{
    start();
    Base::SettingsWriter::waitForWrites();

    EXPECT_EQ(settings().outputFolder(), QDir::homePath() + "/Videos/Pelmora");
    // The check below is for a key that is absent. It means something only once no write is
    // pending, or a late write of the folder would go unnoticed.
    Base::SettingsWriter::waitForWrites();
    // The default folder is used but not stored, unlike the two auto-update values, which are both
    // shown by the view model and written to the file.
    EXPECT_FALSE(QSettings().contains("Settings/outputFolder"));
    EXPECT_EQ(settings().autoUpdateType(), Settings::All);
    EXPECT_EQ(QSettings().value("Settings/autoUpdateTypeIndex").toInt(), 2);
    EXPECT_EQ(settings().autoUpdatePeriod(), 86400000);
    EXPECT_EQ(QSettings().value("Settings/autoUpdatePeriod").toInt(), 86400000);
    EXPECT_TRUE(settings().downloadCompletedNotificationsEnabled());
    EXPECT_TRUE(settings().downloadErrorNotificationsEnabled());
}

TEST_F(SettingsTest, storedAutoUpdateChoicesAreRestored)
{
    const struct
    {
        // An invalid QVariant stands for a key that is absent from the file.
        QVariant typeIndex;
        QVariant period;
        Settings::AutoUpdateType expected;
    } cases[] = {
        {1, 86400000, Settings::Pinned},
        {{}, -1, Settings::None}, // "never" of older releases
        {2, -1, Settings::None},
        // No such entry, or no number: the default, not the first entry, which would turn the update off.
        {7, 86400000, Settings::All},
        {-1, 86400000, Settings::All},
        {"pinned", 86400000, Settings::All},
    };
    // Each round stores a pair, starts the program and checks both the choice and what was written
    // back. For the pair 2 and -1, the period overrules the stored type: the choice becomes None,
    // its number replaces the 2, and the period is stored as 86400000.
    for (const auto& [typeIndex, period, expected] : cases) {
        SCOPED_TRACE(testing::Message() << typeIndex.toString().toStdString() << " " << period.toInt());
        QSettings().setValue("Settings/autoUpdatePeriod", period);
        // The round before has left its own index in the file, so a round without one has to
        // remove the key.
        if (typeIndex.isValid())
            QSettings().setValue("Settings/autoUpdateTypeIndex", typeIndex);
        else
            QSettings().remove("Settings/autoUpdateTypeIndex");
        start();
        EXPECT_EQ(settings().autoUpdateType(), expected);
        Base::SettingsWriter::waitForWrites();
        EXPECT_EQ(QSettings().value("Settings/autoUpdateTypeIndex").toInt(), int(expected));
        EXPECT_EQ(QSettings().value("Settings/autoUpdatePeriod").toInt(), 86400000);
        // The program has to end here, because the next round's values are read as it starts.
        m_main.reset();
    }
}

// Six stored numbers lie outside their enumerations, one of them below zero. Each setting falls
// back to its own default: Qt::SortOrder has the values 0 and 1, so a stored 5, -3 or 8 gives the
// descending order instead of being cast as it is.
TEST_F(SettingsTest, storedChoicesThatNameNoEntryGiveTheirDefaults)
{
    QSettings stored;
    stored.setValue("Settings/interactionIntensity", 9);
    stored.setValue("Settings/StackListSortMode", 99);
    stored.setValue("Settings/StackListSortOrder", 5);
    stored.setValue("Settings/SingleMediaStackSortMode", 7);
    stored.setValue("Settings/SingleMediaStackSortOrder", -3);
    stored.setValue("Settings/MediaStackWithoutWatermarksSortOrder", 8);
    // Puts the six values into the file before the program starts and reads them.
    stored.sync();
    start();

    EXPECT_EQ(settings().interactionIntensity(), Settings::Low);
    const auto* stacks = m_main->stackListViewModel()->listFilter();
    EXPECT_EQ(stacks->sortMode(), SubscriptionDownloader::StackSortModeNamespace::ByDateAdded);
    EXPECT_EQ(stacks->sortOrder(), Qt::DescendingOrder);
    const auto& single = m_main->stackListViewModel()->singleMediaStackViewModel()->mediaFilter();
    EXPECT_EQ(single.sortMode(), Dravelin::MediaSortModeNamespace::ByPostingDate);
    EXPECT_EQ(single.sortOrder(), Qt::DescendingOrder);
    EXPECT_EQ(m_main->stackListViewModel()->stackWithoutWatermarkViewModel()->mediaList()->sortOrder(),
              Qt::DescendingOrder);
}

TEST_F(SettingsTest, aHandWrittenOutputFolderWithACommaOrASemicolonIsTakenAsWrittenAndKeptWhole)
{
    // In Qt's INI format an unquoted comma splits a value into a list, and an unquoted semicolon
    // starts a comment. Read plainly, the first folder would come back as two strings and the
    // second would end at "Clips".
    for (const char* name : {"Clips, old", "Clips; old", "Clips,old;new"}) {
        SCOPED_TRACE(name);
        const QString folder = QDir::homePath() + "/" + name + "/Pelmora";
        // The folder has to be there already: a chosen folder that is missing stops the load with
        // OutputFolderMissing.
        QDir().mkpath(folder);
        // The file is written as plain text because QSettings would put quotes around such a
        // value, and the case needs it without them.
        support::writeFile(QSettings().fileName().toStdString(),
                           "[Settings]\nShowOnboardingScreen=false\noutputFolder=" + folder.toStdString() + "\n");
        // As the program starts.
        AppUtils::checkSettingsFile();
        start();
        EXPECT_EQ(settings().outputFolder().toStdString(), folder.toStdString());
        EXPECT_EQ(m_main->state(), Main::DoneState);
        // Another choice makes the whole file be written again.
        settings().setDownloadErrorNotificationsEnabled(false);
        m_main.reset();
        Base::SettingsWriter::waitForWrites();
        QSettings().sync();
        EXPECT_EQ(QSettings().value("Settings/outputFolder").toString().toStdString(), folder.toStdString());
        // Had the folder been misread and the default taken instead, a library would have been
        // made here.
        EXPECT_FALSE(QDir(QDir::homePath() + "/Videos/Pelmora").exists());
    }
}

// Builds one file for each kind of content, permission or link, then compares the message for each
// with the expected one.
TEST(SettingsFileTest, aFileThatCannotBeReadIsToldApartFromOneThatIsNotThereYet)
{
    const std::filesystem::path folder = support::makeTemporaryFolder();
    support::writeFile(folder / "readable.conf", "[Settings]\noutputFolder=/media/videos\n");
    std::filesystem::create_directory(folder / "folder.conf");
    support::writeFile(folder / "locked.conf", "[Settings]\noutputFolder=/media/videos\n");
    std::filesystem::permissions(folder / "locked.conf", std::filesystem::perms::none);
    // The three bytes at the front are the UTF-8 byte order mark, which is accepted.
    support::writeFile(folder / "marked.conf", "\xEF\xBB\xBF[Settings]\noutputFolder=/media/videos\n");
    // The text is UTF-16 with its byte order mark. The length is given because the string holds
    // zero bytes, at the first of which a plain literal would end.
    support::writeFile(folder / "wide.conf", std::string("\xFF\xFE[\0S\0]\0", 8));
    // The byte C3 opens a sequence of two bytes in UTF-8 and must be followed by one from 80 to
    // BF. The bracket is 28, so the text is not valid.
    support::writeFile(folder / "garbage.conf", "[Settings]\noutputFolder=/media/\xC3(videos\n");
    support::run({"mkfifo", (folder / "pipe.conf").string()});
    // Text that Qt would take for settings and write over: no line of it is a key.
    support::writeFile(folder / "notes.txt", "Buy milk\nCall Ana\n");
    std::filesystem::copy_file(folder / "notes.txt", folder / "plain.conf");
    // Lines that Qt's reader takes: a comment, a quoted value over two lines, one that a backslash continues.
    support::writeFile(folder / "wrapped.conf",
                       "; by hand\r\n[Settings]\r\nnote=\"two\nlines\"\r\nlong=a \\\r\n b\r\n\r\n[Other]\n");
    // Two sound lines do not save this file: its last line is neither a key, a section nor a
    // comment.
    support::writeFile(folder / "stray.conf", "[Settings]\noutputFolder=/media/videos\nremember the backup\n");
    std::filesystem::create_symlink(folder / "notes.txt", folder / "linked-notes.conf");
    std::filesystem::create_symlink(folder / "readable.conf", folder / "linked.conf");
    std::filesystem::create_symlink(folder / "gone.txt", folder / "dangling.conf");
    // Sound settings of 100 MB, which took the window most of a minute to read.
    const std::string head = "[Settings]\noutputFolder=/media/videos\nnote=";
    // The filler leaves room for the head and for the final line break, so the file has exactly
    // 104857600 bytes, the number that the message below states.
    support::writeFile(folder / "huge.conf", head + std::string(100 * 1024 * 1024 - head.size() - 1, 'x') + "\n");
    // Root reads a file whatever its mode, so for root locked.conf would give no "Permission
    // denied". This stays in force until the end of the case, and comes after the files have been
    // made.
    const support::OwnerPermissions asAUser;

    const struct
    {
        const char* name;
        // Empty where nothing is wrong, which includes a file that is not there yet.
        QString problem;
    } cases[] = {
        {"missing.conf", ""},
        {"readable.conf", ""},
        {"folder.conf", "it is a folder, not a file"},
        {"locked.conf", "Permission denied"},
        {"marked.conf", ""},
        {"wide.conf", "it is not text in UTF-8"},
        {"garbage.conf", "it is not text in UTF-8"},
        // Opening it would wait for a writer for ever.
        {"pipe.conf", "it is not a regular file"},
        {"huge.conf", "it has 104857600 bytes, far more than any settings file"},
        {"plain.conf", "it does not read as settings"},
        {"wrapped.conf", ""},
        {"stray.conf", "it does not read as settings"},
        {"linked-notes.conf", QString::fromStdString("it is a link to " + (folder / "notes.txt").string() +
                                                     ", and it does not read as settings")},
        {"linked.conf", ""},
        {"dangling.conf",
         QString::fromStdString("it is a link to " + (folder / "gone.txt").string() + ", which is not there")},
    };
    // The strings are compared as std::string, which GoogleTest prints as readable text when they
    // differ.
    for (const auto& [name, problem] : cases)
        EXPECT_EQ(AppUtils::settingsFileProblem(QString::fromStdString((folder / name).string())).toStdString(),
                  problem.toStdString())
            << name;
}

TEST(SettingsFileTest, settingsThatCannotBeSavedAreToldWithTheirCause)
{
    const std::filesystem::path folder = support::makeTemporaryFolder();
    std::filesystem::create_directory(folder / "shut");
    support::writeFile(folder / "shut/Pelmora.conf", "[Settings]\n");
    // The folder can be entered and listed but takes no new file. That alone prevents a save,
    // although the settings file in it is writable, because QSettings makes its lock and its
    // temporary file beside the target.
    std::filesystem::permissions(folder / "shut",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    support::writeFile(folder / "open/Pelmora.conf", "[Settings]\n");
    support::writeFile(folder / "open/locked.conf", "[Settings]\n");
    // The opposite of the folder above: this one takes new files, but the settings file itself is
    // read-only.
    std::filesystem::permissions(folder / "open/locked.conf", std::filesystem::perms::owner_read);
    support::writeFile(folder / "file", "not a folder");
    const support::OwnerPermissions asAUser;

    const auto path = [&](const char* name) { return QString::fromStdString((folder / name).string()); };
    const struct
    {
        const char* name;
        QString problem;
    } cases[] = {
        {"open/Pelmora.conf", ""},
        {"new/Pelmora.conf", ""},
        {"shut/Pelmora.conf", "its folder " + path("shut") + " takes no file: Permission denied"},
        {"open/locked.conf", "Permission denied"},
        {"shut/new/Pelmora.conf", "its folder " + path("shut/new") + " cannot be made"},
        // A configuration home that names a file.
        {"file/pelmora/Pelmora.conf", "its folder " + path("file/pelmora") + " cannot be made"},
    };
    for (const auto& [name, problem] : cases)
        EXPECT_EQ(AppUtils::settingsSaveProblem(path(name)).toStdString(), problem.toStdString()) << name;

    // The window asks, so the answer writes nothing: the first save makes the folder.
    EXPECT_FALSE(std::filesystem::exists(folder / "new")) << "the check made the folder";
    // A real save confirms the empty answer given for new/Pelmora.conf: QSettings makes the
    // missing folder itself and reports no error.
    QSettings saved(path("new/Pelmora.conf"), QSettings::IniFormat);
    saved.setValue("Settings/a", 1);
    saved.sync();
    EXPECT_EQ(saved.status(), QSettings::NoError);
    EXPECT_TRUE(std::filesystem::exists(folder / "new/Pelmora.conf"));
}

TEST_F(SettingsTest, onlyADamagedLibraryThatThisProgramHoldsIsBackedUpAndTheUserLearnsWhere)
{
    start();
    // Selects Pinned, which differs from the default, so that the end of the case can tell whether
    // the settings outlive the reset of the library.
    settings().autoUpdateList()->setIndex(1);
    const QString folder = settings().outputFolder();
    const std::filesystem::path library = folder.toStdString();
    support::writeFile(library / "alice/alice_1700000107_107.mp4", "a saved video");

    // A sound library, and one held by another copy of the program, stay where they are.
    const auto refused = [&](Main::State state) {
        // The checksums show that a refused call changes no file, and the last check that it has
        // not begun a backup folder either.
        const auto before = support::checksums(library);
        m_main->backupAndReset();
        EXPECT_EQ(m_main->state(), state);
        EXPECT_EQ(support::checksums(library), before);
        EXPECT_FALSE(QFileInfo::exists(Settings::backupFolderName(folder, 0)));
    };
    refused(Main::DoneState);
    m_main.reset();
    {
        const support::Hold otherCopy = support::folderLockOfAnotherProcess(library);
        EXPECT_EQ(load(), Main::LibraryInUse);
        refused(Main::LibraryInUse);
        // The program ends while the other process still holds the lock. The lock goes at the end
        // of the block, so the next load finds the library free.
        m_main.reset();
    }

    // Replaces the database while the program is not running. The text is no SQLite file, so the
    // next load reports damage.
    support::writeFile(library / "data.sqlite", "no database");
    ASSERT_EQ(load(), Main::DatabaseDamaged);
    // The journals of the open application database go when it is closed.
    auto damaged = support::checksums(library);
    // The pattern ends in a hyphen, so it drops the journals but keeps ..app.sqlite itself, which
    // must be in the backup unchanged.
    std::erase_if(damaged, [](const auto& entry) { return entry.first.find("..app.sqlite-") != std::string::npos; });
    m_main->backupAndReset();
    ASSERT_TRUE(support::waitUntil([&] { return m_main->state() == Main::DoneState; }));

    const QString backup = Settings::backupFolderName(folder, 0);
    EXPECT_EQ(m_main->backupFolder(), backup);
    // Every file is in the backup as it was, under the backup's name.
    const std::string from = std::filesystem::path(backup.toStdString()).filename();
    // The paths from checksums() begin with the folder's own name, which differs between library
    // and backup. The loop swaps it, so that App_V_D_0/alice/x.mp4 becomes App/alice/x.mp4 and the
    // two maps can be compared.
    std::map<std::string, std::string> moved;
    for (const auto& [path, sum] : support::checksums(backup.toStdString()))
        moved[library.filename().string() + path.substr(from.size())] = sum;
    EXPECT_EQ(moved, damaged);
    // The reset leaves a new library under the old name: it has a database again, but the saved
    // video is in the backup alone.
    EXPECT_TRUE(QFileInfo::exists(folder + "/data.sqlite"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/alice"));
    EXPECT_EQ(settings().autoUpdateType(), Settings::Pinned);
    m_main->forgetBackupFolder();
    EXPECT_EQ(m_main->backupFolder(), "");
}

TEST_F(SettingsTest, aBackupWhileTheDiskHoldsTheClosingDatabasesHoldsUpNothingAndFailsWithTheFolderInPlace)
{
    start();
    const std::filesystem::path library = settings().outputFolder().toStdString();
    m_main.reset();
    support::writeFile(library / "data.sqlite", "no database");
    // The damage is needed because backupAndReset() does nothing to a library that is sound.
    ASSERT_EQ(load(), Main::DatabaseDamaged);
    // A notification kept in the window's database, whose close then writes it back into the file.
    Notification::Center::instance()->pushNotification({.title = "kept"});
    ASSERT_TRUE(support::waitUntil([&] {
        std::error_code error;
        return std::filesystem::file_size(library / "..app.sqlite-wal", error) > 0;
    }));
    {
        // The syncs are held for this block alone. They are let go at its end, before the fixture
        // takes the program down.
        support::HeldSyncs disk;
        const support::TimerLateness lateness;
        EXPECT_TRUE(disk.returnsWhileHeld([&] {
            m_main->backupAndReset();
            // An ASSERT in here leaves the lambda and not the case, so the checks after it still
            // run.
            ASSERT_TRUE(support::waitUntil([&] { return m_main->state() != Main::BackupState; }));
        })) << "the backup waits for the disk";
        std::cout << "longest stall of the GUI thread: " << lateness.longestSeconds() << " s\n";
        EXPECT_LT(lateness.longest(), std::chrono::seconds(1));
        // The databases cannot finish closing while the disk is held, so the backup gives up, and
        // the damaged file is still where it was.
        EXPECT_EQ(m_main->state(), Main::BackupFailed);
        EXPECT_EQ(support::readFile(library / "data.sqlite"), "no database");
    }
}

TEST_F(SettingsTest, anOutputFolderThatLeavesStopsEverythingAndAMissingOneIsMadeOnlyWhenAsked)
{
    start();
    const QString folder = settings().outputFolder();
    const QString aside = folder + " aside";
    // The folder is renamed under the running program, which has to notice the loss without being
    // asked.
    ASSERT_TRUE(QDir().rename(folder, aside));
    const auto moved = support::checksums(aside.toStdString());
    ASSERT_TRUE(support::waitUntil([&] { return m_main->state() == Main::OutputFolderLost; }));
    // Nothing may be made under the old name, or a new and empty library would stand where the
    // user's was.
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(support::checksums(aside.toStdString()), moved);

    // Put back, the library loads again on Retry.
    ASSERT_TRUE(QDir().rename(aside, folder));
    m_main->retryLoading();
    ASSERT_TRUE(support::waitUntil([&] { return m_main->state() == Main::DoneState; }));
    end();

    // A chosen folder that is not there at the start is asked about, not made.
    QSettings().setValue("Settings/outputFolder", folder);
    // The path has just been stored as the user's choice, which matters: the default folder is
    // made on a first start, while a chosen one that is missing is asked about.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_EQ(load(), Main::OutputFolderMissing);
    EXPECT_FALSE(QFileInfo::exists(folder));
    // A retry looks again but makes nothing, so the state stays the same. It takes
    // makeOutputFolder() to create the folder and load the library.
    m_main->retryLoading();
    ASSERT_TRUE(support::waitUntil([&] { return !m_main->loading(); }));
    EXPECT_EQ(m_main->state(), Main::OutputFolderMissing);
    m_main->makeOutputFolder();
    ASSERT_TRUE(support::waitUntil([&] { return m_main->state() == Main::DoneState; }));
    EXPECT_TRUE(QFileInfo::exists(folder + "/data.sqlite"));
}

/// A folder in the home folder whose path has `length` bytes, in names that a file system takes.
QString folderOfLength(int length)
{
    // Each round adds a slash and a name of at most 200 bytes. From a home of 10 bytes to a length
    // of 300, the first name has 200 bytes and brings the path to 211, and the second has 88 and
    // ends it at 300. The size counts characters, which are bytes for a plain ASCII home, so the
    // callers check the result in UTF-8.
    QString folder = QDir::homePath();
    while (folder.size() < length) {
        const int name = std::min(200, int(length - folder.size()) - 1);
        folder += '/' + QString(std::max(name, 1), 'n');
    }
    return folder;
}

TEST_F(SettingsTest, aFolderTooLongForTheLibraryOrTheWindowsDatabaseIsToldByItsLimitAndNeverReset)
{
    // This program is made to be asked for its limit, and goes again before the folder is chosen.
    create();
    const int longest = m_main->maxOutputFolderLength();
    m_main.reset();
    // The window's database and its journal, beside the library, have the longest names.
    EXPECT_EQ(longest, int(corvane::dravelin::ApplicationContext::maxOutputFolderLength()) - 1);

    const QString fits = folderOfLength(longest);
    ASSERT_EQ(fits.toUtf8().size(), longest);
    // The folder must exist, or the load would stop at OutputFolderMissing and say nothing about
    // the length.
    std::filesystem::create_directories(fits.toStdString());
    QSettings().setValue("Settings/outputFolder", fits);
    EXPECT_EQ(load(), Main::DoneState);
    EXPECT_FALSE(m_main->appDatabaseFailed());
    m_main.reset();

    // One byte over the limit, and this folder is not made. The state is still OutputFolderTooLong
    // and not OutputFolderMissing, so the length is judged before the presence.
    const QString folder = folderOfLength(longest + 1);
    ASSERT_EQ(folder.toUtf8().size(), longest + 1);
    QSettings().setValue("Settings/outputFolder", folder);
    EXPECT_EQ(load(), Main::OutputFolderTooLong);
    EXPECT_FALSE(m_main->backupAllowed());
    // The call is made although backupAllowed() says no, to show that backupAndReset() itself
    // refuses as well.
    m_main->backupAndReset();
    EXPECT_EQ(m_main->state(), Main::OutputFolderTooLong);
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(SettingsTest, anOutputFolderIsTheApplicationsFolderInsideTheChosenOne)
{
    start();
    const QString current = settings().outputFolder();
    const QString parent = QFileInfo(current).path();

    // The application's folder name is added to a path that lacks it and not added twice: Videos
    // becomes Videos/Pelmora, and Videos/Pelmora stays as it is.
    EXPECT_EQ(settings().prepareOutputPath(parent), current);
    EXPECT_EQ(settings().prepareOutputPath(current), current);
    // The parent leads back to the folder in use, so there is nothing to change and the answer is
    // false, as it is for an empty path.
    EXPECT_FALSE(settings().resetOutputFolder(parent));
    EXPECT_FALSE(settings().resetOutputFolder(QString()));

    ASSERT_TRUE(settings().resetOutputFolder(QDir::homePath() + "/Media"));
    EXPECT_EQ(settings().outputFolder(), QDir::homePath() + "/Media/Pelmora");
    Base::SettingsWriter::waitForWrites();
    EXPECT_EQ(QSettings().value("Settings/outputFolder").toString(), settings().outputFolder());
    // The change of folder loads a library anew, so its database can be expected once the state is
    // DoneState again.
    ASSERT_TRUE(support::waitUntil([&] { return m_main->state() == Main::DoneState; }));
    EXPECT_TRUE(QFileInfo::exists(settings().outputFolder() + "/data.sqlite"));
}

// A folder inside the library would hold a library within the files of another: it is refused, by its name and the
// library's, however it is reached.
TEST_F(SettingsTest, aFolderInsideTheCurrentLibraryIsRefusedWithBothNames)
{
    start();
    const QString current = settings().outputFolder();
    const QString inside = current + "/alice";
    ASSERT_TRUE(QDir().mkpath(inside));
    // The link lies outside the library but leads into it. The check has to follow it, while the
    // message names the path as it was chosen.
    const QString link = QDir::homePath() + "/to-the-library";
    ASSERT_TRUE(QFile::link(inside, link));
    const QString refusal = QString("\"%1\" lies inside the library in \"%2\". Choose a folder outside it.");
    const struct
    {
        QString chosen;
        QString problem;
    } cases[] = {
        {inside, refusal.arg(inside + "/Pelmora", current)},
        {current + "/", {}}, // the library itself: nothing changes
        {link, refusal.arg(link + "/Pelmora", current)},
        {QDir::homePath() + "/Media", {}},
        {QDir::homePath() + "/Videos", {}},
    };
    for (const auto& [chosen, problem] : cases) {
        SCOPED_TRACE(chosen.toStdString());
        EXPECT_EQ(settings().outputFolderProblem(chosen), problem);
        // Accepted folders are not applied: a switch to Media would change the current library,
        // which the other rows are written against.
        if (!problem.isEmpty()) {
            EXPECT_FALSE(settings().resetOutputFolder(chosen));
            EXPECT_EQ(settings().outputFolder(), current);
        }
    }
}

TEST_F(SettingsTest, aHigherIntensityIsStoredDatedAndGivesANewCore)
{
    start();
    // Holding the old core keeps its memory in use. Otherwise the new core could be made at the
    // same address, and the comparison below would take the two for one.
    const auto before = settings().applicationContext().lock();
    EXPECT_EQ(settings().interactionIntensity(), Settings::Low);
    EXPECT_FALSE(settings().riskyIntensityDate().isValid());

    settings().subscriptionUpdateRateList()->setIndex(2);
    EXPECT_EQ(settings().interactionIntensityName(), "High");
    Base::SettingsWriter::waitForWrites();
    EXPECT_EQ(QSettings().value("Settings/interactionIntensity").toInt(), 2);
    EXPECT_TRUE(settings().riskyIntensityDate().isValid());
    EXPECT_NE(settings().applicationContext().lock(), before);
    ASSERT_TRUE(support::waitUntil([&] { return m_main->state() == Main::DoneState; }));

    // A second start shows that the intensity is read back from the file and was not merely kept
    // in memory.
    m_main.reset();
    start();
    EXPECT_EQ(settings().interactionIntensity(), Settings::High);
}

// For version V and date D, the folder /v/App with number 3 gives /v/App_V_D_3.
TEST_F(SettingsTest, theBackupNameHasVersionDateAndNumber)
{
    EXPECT_EQ(Settings::backupFolderName("/v/App", 3), "/v/App_" + QCoreApplication::applicationVersion() + '_' +
                                                           QDate::currentDate().toString(Qt::ISODate) + "_3");
}

TEST_F(SettingsTest, aLibraryMadeAnewOnAShareThatAnswersNothingHoldsNotTheWindow)
{
    start();
    const std::filesystem::path folder = outputFolder();
    // The folder lies on a share that has stopped answering: not even whether it is there comes back.
    support::StalledMount share(folder.parent_path(), folder.filename().string(), 1);
    share.holdStatus();
    // Started once the share is held, so it measures the window's thread during the reopening and
    // not during the start.
    const support::TimerLateness lateness;
    ASSERT_TRUE(share.returnsWhileLooksAreHeld([&] {
        // The call has to return while the question about the folder is still unanswered. Waiting
        // for a held look proves that the share was asked, as the case would otherwise pass
        // without any access to it.
        m_main->settingsViewModel()->reopenOutputFolder(/*makeMissing=*/true);
        EXPECT_TRUE(support::waitUntil([&] { return share.heldLooks() > 0; })) << "the folder was never looked at";
    })) << "the window's thread waited for the share";
    EXPECT_LT(lateness.longest(), std::chrono::seconds(1));
}

} // namespace
