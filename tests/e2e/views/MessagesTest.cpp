#include "ViewsTest.h"

#include <Base/core/SettingsWriter.h>
#include <Base/system/CrashDump.h>
#include <Dravelin/stacks/MediaStackListViewModel.h>
#include <corvane/downloader/ApplicationContext.h>

#include <support/Files.h>
#include <support/LibraryHolders.h>
#include <support/PeerConnection.h>
#include <support/Process.h>
#include <support/ScriptedPeer.h>
#include <support/StalledMount.h>
#include <support/Wait.h>
#include <support/qt/Qml.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>

#include <QDir>
#include <QFile>
#include <QMetaEnum>
#include <QQuickItem>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

namespace views {
namespace {

namespace fs = std::filesystem;
using support::Hold;

/// A database of nothing, which the program would take for a new library.
void writeEmptyDatabase(const fs::path& file)
{
    support::run({"sqlite3", file, "VACUUM"});
}

/// A library that a newer version of the program wrote.
void writeNewerLibrary(const fs::path& file)
{
    support::run({"sqlite3", file,
                  "CREATE TABLE meta (name TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID; INSERT INTO meta VALUES "
                  "('version', 15)"});
}

/// The output folder that the settings take from now on, as the user chose it in an earlier run.
void chooseOutputFolder(const fs::path& folder)
{
    Base::SettingsWriter::setValue("Settings/outputFolder", QString::fromStdString(folder.string()));
}

/// A folder below `base` whose path is longer than `length` bytes.
fs::path folderLongerThan(fs::path base, std::size_t length)
{
    constexpr std::size_t name = 200;
    while (base.string().size() <= length)
        base /= std::string(name, 'n');
    return base;
}

TEST_F(ViewsTest, NoQuestionDrawsCancelAsTheDestructiveChoice)
{
    show();
    stage("addSomeStacks");
    settle();
    // Every question of the window that offers Cancel; the last, a click beside the single video's window.
    const std::vector<std::pair<QString, std::function<void()>>> questions{
        {"reset-folder", [&] { support::call(*inView("actions"), "saveOutputFolder", {"/tmp/elsewhere"}); }},
        {"remove-all", [&] { support::call(*inView("actions"), "removeAllSubscriptions"); }},
        {"logout", [&] { support::call(*inView("actions"), "logout"); }},
        {"close-single-video",
         [&] {
             finishSingleVideo();
             ASSERT_TRUE(support::waitUntil([&] { return item("previewShowInFolder") != nullptr; }));
             settle();
             QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(5, view.height() - 5));
         }},
    };
    for (const auto& [name, ask] : questions) {
        SCOPED_TRACE(name.toStdString());
        ask();
        ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
        settle();
        const QList<QQuickItem*> critical = visibleItems("messageBoxCritical");
        for (const QQuickItem* const button : critical)
            EXPECT_NE(button->property("text").toString(), "Cancel") << "Cancel in red";
        shoot("question-" + name);
        closeMessageBox(Qt::Key_Escape);
    }
    EXPECT_EQ(listFilter()->property("count").toInt(), 4) << "a question did what was cancelled";
}

// The question before another output folder says that its library takes the current one's place in the window, and
// that the current one stays; a folder inside the current library is refused with the settings' words.
TEST_F(ViewsTest, AnotherOutputFolderIsAskedForWithWhatTheWindowThenShowsAndOneInsideTheLibraryIsRefused)
{
    showOverTheCore();
    const QString current = part("settingsViewModel")->property("outputFolder").toString();
    support::call(*inView("actions"), "saveOutputFolder", {"/tmp/elsewhere"});
    ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
    EXPECT_EQ(item("messageBoxTitle")->property("text").toString(), "Reset the output folder?");
    EXPECT_EQ(item("messageBoxText")->property("text").toString(),
              "All future downloads will be saved to \"/tmp/elsewhere/Pelmora\".\n\nThe window then shows the "
              "subscriptions of the library in that folder. Those of \"" +
                  current + "\" stay there, and come back when you choose that folder again.");
    closeMessageBox(Qt::Key_Escape);

    support::call(*inView("actions"), "saveOutputFolder", {current + "/alice"});
    ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
    EXPECT_EQ(item("messageBoxTitle")->property("text").toString(), "This folder cannot be the output folder");
    EXPECT_TRUE(item("messageBoxText")->property("text").toString().contains("lies inside"));
    closeMessageBox(Qt::Key_Return);
    EXPECT_EQ(part("settingsViewModel")->property("outputFolder").toString(), current);
}

// A failure state's message stands until the state is over: Escape leaves it, and Return takes Retry, the first
// accepting button, which opens the library once the other program has let it go.
TEST_F(ViewsTest, StateDialogsBlockAndCloseWhenDone)
{
    showOverTheCore([&] {
        fs::create_directories(outputFolder());
        writeEmptyDatabase(outputFolder() / "data.sqlite");
        held = support::writeTransactionOfAnotherProgram(outputFolder() / "data.sqlite");
    });
    ASSERT_TRUE(support::waitUntil([&] { return main->state() == Main::DatabaseInUse && item("messageBoxTitle"); }));
    EXPECT_EQ(item("messageBoxTitle")->property("text").toString(), "The library cannot be opened");
    shoot("state-dialog");
    key(Qt::Key_Escape);
    EXPECT_TRUE(item("messageBoxTitle")) << "A blocking dialog does not close by Escape";
    held.reset();
    key(Qt::Key_Return);
    EXPECT_TRUE(support::waitUntil([&] { return main->state() == Main::DoneState; }))
        << QMetaEnum::fromType<Main::State>().valueToKey(main->state());
    EXPECT_TRUE(support::waitUntil([&] { return !item("messageBoxTitle"); }));

    // A question's buttons stand side by side, the default one on the right, and Return takes it.
    support::call(*inView("actions"), "removeAllSubscriptions");
    ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxAccept") && item("messageBoxButton"); }));
    settle();
    shoot("question");
    const QPointF accept = item("messageBoxAccept")->mapToScene({});
    const QPointF other = item("messageBoxButton")->mapToScene({});
    EXPECT_EQ(accept.y(), other.y());
    EXPECT_GT(accept.x(), other.x());
    EXPECT_EQ(focusedName(), "messageBoxAccept");
    key(Qt::Key_Escape);
}
// A damaged library whose folder cannot be moved aside, as its parent has become read-only: the backup fails.
TEST_F(ViewsTest, TextsStoredWithACyrillicLetterAreShownInLatinLetters)
{
    showOverTheCore([&] {
        fs::create_directories(outputFolder());
        support::writeFile(outputFolder() / "data.sqlite", "shopping list\n");
    });
    ASSERT_TRUE(
        support::waitUntil([&] { return main->state() == Main::DatabaseDamaged && item("messageBoxCritical"); }));
    held = support::readOnlyMount(outputFolder().parent_path());
    click("messageBoxCritical");
    ASSERT_TRUE(support::waitUntil([&] { return main->state() == Main::BackupFailed; }))
        << QMetaEnum::fromType<Main::State>().valueToKey(main->state());
    ASSERT_TRUE(support::waitUntil([&] {
        return item("messageBoxText") &&
               item("messageBoxText")->property("text").toString().startsWith("An error occurred while backing up");
    }));
    const QString text = item("messageBoxText")->property("text").toString();
    EXPECT_TRUE(text.startsWith("An error occurred while backing up the data.")) << text.toStdString();
    const auto nonLatin = [](const QString& shown) {
        return std::ranges::any_of(shown, [](QChar letter) { return letter.script() == QChar::Script_Cyrillic; });
    };
    EXPECT_FALSE(nonLatin(text));
    for (const char* source : {"Сhoose videos", "An error oсcurred while loading settings. Please check your Internet "
                                                "connection and restart the application. If the issue persists, "
                                                "contact support."}) {
        const QString shown = QCoreApplication::translate(source[0] == 'A' ? "Messages" : "MainActions", source);
        EXPECT_FALSE(nonLatin(shown)) << shown.toStdString();
    }
}
// A modal box keeps the window's own shortcuts from acting: Ctrl+Q, which the window's menu names, quits from every
// message in front of it as from the window, and from a question as its Quit does.
TEST_F(ViewsTest, CtrlQQuitsFromEveryMessageInFrontOfTheWindow)
{
    showOverTheCore();
    // Exports and imports begin once the library has loaded.
    awaitLibrary();
    const QString missing = QDir::home().filePath("library.dvl");
    QObject* const quit = view.rootObject()->findChild<QObject*>("closeAction");
    ASSERT_TRUE(quit);
    view.rootObject()->findChild<QObject*>("stacksFiles")->setProperty("importedPath", missing);
    const QSignalSpy quits(quit, SIGNAL(triggered()));
    const struct
    {
        const char* title;
        /// What makes the view show the message.
        std::function<void()> open;
    } messages[] = {
        {"Subscriptions Exported",
         [&] { support::call(*main, "exportStacks", {QDir::home().filePath("exported.dvl")}); }},
        // A file that the import cannot open: there is none.
        {"Failed to Open File", [&] { support::call(*main, "importStacks", {missing}); }},
        {"Are you sure that you want to remove all subscriptions?",
         [&] { support::call(*view.rootObject()->findChild<QObject*>("mainActions"), "removeAllSubscriptions"); }},
        {"Submitting log files",
         [&] { support::call(*view.rootObject()->findChild<QObject*>("messages"), "askForCrashAttachments"); }},
    };
    for (const auto& [title, open] : messages) {
        const qsizetype before = quits.size();
        open();
        ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; })) << title;
        EXPECT_EQ(item("messageBoxTitle")->property("text").toString(), title);
        settle();
        key(Qt::Key_Q, Qt::ControlModifier);
        EXPECT_TRUE(support::waitUntil([&] { return quits.size() > before; })) << title << ": Ctrl+Q did not quit";
        EXPECT_TRUE(support::waitUntil([&] { return !item("messageBoxTitle"); })) << title << ": the message stays";
    }
}

/// The real main view model's stacks file, written or read as the window's File menu asks, and the message that the
/// window then shows, closed again.
class StacksFilesTest : public ViewsTest
{
protected:
    /// The title and the text of the message that ends it.
    std::pair<QString, QString> told(const char* begin, const QString& path)
    {
        view.rootObject()->findChild<QObject*>("stacksFiles")->setProperty("importedPath", path);
        support::call(*main, begin, {path});
        if (!support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }))
            return {};
        settle();
        const std::pair shown{item("messageBoxTitle")->property("text").toString(),
                              item("messageBoxText")->property("text").toString()};
        closeMessageBox(Qt::Key_Escape);
        return shown;
    }

    /// Lists the accounts' stacks, whose runs fail at once in the sandbox.
    void subscribe(const QStringList& names)
    {
        Dravelin::ViewModel::MediaStackListViewModel& stacks = *main->stackListViewModel();
        for (const QString& name : names)
            ASSERT_TRUE(stacks.addByNameWithDefaultFilter(name, "test"));
    }

    QString file(const QString& name) const { return QDir::home().filePath(name); }
};

TEST_F(StacksFilesTest, ExportAndImportSayWhatTheyDidWithWhichFile)
{
    showOverTheCore();
    awaitLibrary();
    subscribe({"dance.crew"});
    EXPECT_EQ(told("exportStacks", file("one.dvl")),
              std::pair(QString("Subscriptions Exported"), "1 subscription saved to " + file("one.dvl")));
    subscribe({"cooking", "night.drive"});
    EXPECT_EQ(told("exportStacks", file("three.dvl")).second, "3 subscriptions saved to " + file("three.dvl"));

    // A file that cannot be made is named as it stands, whatever place marks its name holds, with the system's cause.
    const fs::path full = outputFolder().parent_path() / "full";
    fs::create_directories(full);
    held = support::fullMount(full);
    const QString marked = QString::fromStdString((full / "100%2.dvl").string());
    EXPECT_EQ(told("exportStacks", marked), std::pair(QString("Can't open file to export subscriptions."),
                                                      marked + " cannot be written: No space left on device."));
    held.reset();

    // An import that adds fewer than its file holds says why: so many added, so many listed already.
    const QString listedOne = "0 subscriptions added from " + file("one.dvl") +
                              "\n\nThe one subscription of the file is in the list already.";
    EXPECT_EQ(told("importStacks", file("one.dvl")), std::pair(QString("Subscriptions Imported"), listedOne));
    EXPECT_EQ(told("importStacks", file("three.dvl")).second,
              "0 subscriptions added from " + file("three.dvl") +
                  "\n\nAll 3 subscriptions of the file are in the list already.");
    shoot("import-listed-already");

    Dravelin::ViewModel::MediaStackListViewModel& stacks = *main->stackListViewModel();
    stacks.removeStacks();
    ASSERT_TRUE(support::waitUntil([&] { return stacks.totalStacksCount() == 0; }));
    EXPECT_EQ(told("exportStacks", file("none.dvl")).second, "0 subscriptions saved to " + file("none.dvl"));
    EXPECT_EQ(told("importStacks", file("none.dvl")).second,
              "0 subscriptions added from " + file("none.dvl") + "\n\nThe file holds no subscriptions.");
    EXPECT_EQ(told("importStacks", file("one.dvl")).second, "1 subscription added from " + file("one.dvl"));
    EXPECT_EQ(told("importStacks", file("three.dvl")).second,
              "2 subscriptions added from " + file("three.dvl") +
                  "\n\n1 subscription of the file was in the list already.");
}

// While an import lists its stacks, the actions on every stack would miss those still to come: only Remove All, which
// ends the import, stays.
TEST_F(ViewsTest, WhileAnImportRunsOnlyRemoveAllActsOnEveryStack)
{
    show();
    loadLibrary();
    stage("addSomeStacks");
    settle();
    const auto entries = [&](const char* menu) {
        popUp(menu);
        QStringList shown = menuEntries(inView(menu));
        key(Qt::Key_Escape);
        settle();
        return shown;
    };
    const QStringList before = entries("editMenu") + entries("fileMenu");
    // A file on a share that has stopped answering: the import goes on reading it until the share goes.
    const support::StalledMount share(QDir::home().filePath("share").toStdString(), "stacks.json", 4096);
    importStacks(QString::fromStdString(share.file().string()));
    ASSERT_TRUE(support::waitUntil([&] { return stacksImport->running() && share.heldReads() > 0; }));
    const QStringList importing = entries("editMenu") + entries("fileMenu");
    for (const QString entry : {"Update Pinned", "Update All", "Pause All", "Export Subscriptions..."}) {
        EXPECT_TRUE(before.contains(entry)) << entry.toStdString() << " in " << before.join('|').toStdString();
        EXPECT_TRUE(importing.contains(entry + " (off)")) << entry.toStdString();
    }
    EXPECT_TRUE(importing.contains("Remove All Subscriptions")) << importing.join('|').toStdString();
}

/// What keeps the library in the output folder shut, made real before the start, and the message that the window
/// then shows.
struct ShutLibrary
{
    const char* state;
    /// Makes the output folder so, and holds it so while the hold lives; `scratch` is a folder beside it.
    std::function<Hold(const fs::path& folder, const fs::path& scratch)> arrange;
    QString title;
    bool reset = false;
    /// What the text names, where a cause shares its title with others.
    QString names = {};
    /// What happens to the folder once its library is open.
    std::function<void(const fs::path& folder, const fs::path& scratch)> onceOpen = {};
};

const QString cannotBeOpened = "The library cannot be opened";

/// The output folder made, with `file` in it made by `make`.
std::function<Hold(const fs::path&, const fs::path&)> withFile(const char* file,
                                                               std::function<Hold(const fs::path&)> make)
{
    return [file, make](const fs::path& folder, const fs::path&) {
        fs::create_directories(folder);
        return make(folder / file);
    };
}

/// The output folder made, and held by `hold`.
std::function<Hold(const fs::path&, const fs::path&)> heldFolder(Hold (*hold)(const fs::path&))
{
    return [hold](const fs::path& folder, const fs::path&) {
        fs::create_directories(folder);
        return hold(folder);
    };
}

const ShutLibrary shutLibraries[] = {
    {"LibraryInUse", heldFolder(support::folderLockOfAnotherProcess), cannotBeOpened},
    {"DatabaseInUse",
     withFile("data.sqlite",
              [](const fs::path& file) {
                  writeEmptyDatabase(file);
                  return support::writeTransactionOfAnotherProgram(file);
              }),
     cannotBeOpened},
    {"OutputFolderNotWritable", heldFolder(support::readOnlyMount), cannotBeOpened},
    {"OutputFolderNotAFolder",
     [](const fs::path& folder, const fs::path&) {
         fs::create_directories(folder.parent_path());
         support::writeFile(folder, "my notes\n");
         return Hold();
     },
     cannotBeOpened},
    {"NotALibrary",
     withFile("data.sqlite",
              [](const fs::path& file) {
                  support::run({"sqlite3", file, "CREATE TABLE notes (text TEXT)"});
                  return Hold();
              }),
     cannotBeOpened},
    {"OutputFolderTooLong",
     [](const fs::path&, const fs::path& scratch) {
         const fs::path folder =
             folderLongerThan(scratch, corvane::dravelin::ApplicationContext::maxOutputFolderLength());
         fs::create_directories(folder);
         chooseOutputFolder(folder);
         return Hold();
     },
     cannotBeOpened},
    {"OutputFolderLinkLoop",
     [](const fs::path& folder, const fs::path&) {
         fs::create_directories(folder.parent_path());
         fs::create_symlink(folder, folder);
         return Hold();
     },
     cannotBeOpened, false, "a link that leads round to itself"},
    {"LibraryJournalNotAFile",
     [](const fs::path& folder, const fs::path&) {
         fs::create_directories(folder);
         writeEmptyDatabase(folder / "data.sqlite");
         fs::create_directory(folder / "data.sqlite-wal");
         return Hold();
     },
     cannotBeOpened, false, "/data.sqlite-wal is not a file"},
    {"LibraryJournalNotWritable",
     [](const fs::path& folder, const fs::path&) {
         fs::create_directories(folder);
         writeEmptyDatabase(folder / "data.sqlite");
         support::writeFile(folder / "data.sqlite-wal", "");
         return support::readOnlyMount(folder / "data.sqlite-wal");
     },
     cannotBeOpened, false, "write the library's journal"},
    {"LibraryLinkLeadingOut",
     [](const fs::path& folder, const fs::path& scratch) {
         fs::create_directories(folder);
         writeEmptyDatabase(scratch / "data.sqlite");
         fs::create_symlink(scratch / "data.sqlite", folder / "data.sqlite");
         return Hold();
     },
     cannotBeOpened, false, "a link that leads out of the output folder"},
    {"OutputFolderFull", heldFolder(support::fullMount), cannotBeOpened, false, "no space left on the disk"},
    {"OutputFolderLinkBroken",
     [](const fs::path& folder, const fs::path& scratch) {
         fs::create_directories(folder.parent_path());
         fs::create_directory_symlink(scratch / "drive/gone", folder);
         return Hold();
     },
     cannotBeOpened, false, "a link to a place that is not there"},
    {"DowngradeRegistered",
     withFile("data.sqlite",
              [](const fs::path& file) {
                  writeNewerLibrary(file);
                  return Hold();
              }),
     "Update to the latest version"},
    {"OutputFolderMissing",
     [](const fs::path&, const fs::path& scratch) {
         chooseOutputFolder(scratch / "unplugged/Pelmora");
         return Hold();
     },
     "The output folder is missing"},
    {"OutputFolderLost",
     [](const fs::path&, const fs::path&) { return Hold(); },
     "The output folder has gone",
     false,
     {},
     [](const fs::path& folder, const fs::path& scratch) { fs::rename(folder, scratch / "moved"); }},
    {"DatabaseDamaged",
     withFile("data.sqlite",
              [](const fs::path& file) {
                  support::writeFile(file, "shopping list\n");
                  return Hold();
              }),
     "The library is damaged", true},
};

class ALibraryThatStaysShut : public ViewsTest, public testing::WithParamInterface<ShutLibrary>
{};

TEST_P(ALibraryThatStaysShut, isToldByItsCauseAndOnlyDamageOffersAReset)
{
    const ShutLibrary& shut = GetParam();
    const fs::path scratch = support::makeTemporaryFolder();
    showOverTheCore([&] { held = shut.arrange(outputFolder(), scratch); });
    if (shut.onceOpen) {
        ASSERT_TRUE(support::waitUntil([&] { return main->state() == Main::DoneState; }));
        shut.onceOpen(outputFolder(), scratch);
    }
    ASSERT_TRUE(support::waitUntil([&] {
        return item("messageBoxTitle") && item("messageBoxTitle")->property("text").toString() == shut.title;
    })) << "in state "
        << QMetaEnum::fromType<Main::State>().valueToKey(main->state());
    EXPECT_STREQ(QMetaEnum::fromType<Main::State>().valueToKey(main->state()), shut.state);
    settle();
    EXPECT_TRUE(item("messageBoxText")->property("text").toString().contains(shut.names))
        << item("messageBoxText")->property("text").toString().toStdString();
    shoot(QString("library-shut-") + shut.state);
    EXPECT_EQ(item("messageBoxCritical") != nullptr, shut.reset);
    // Every button stands inside the box.
    const QQuickItem* text = item("messageBoxText");
    for (QQuickItem* button : visibleItems("messageBoxButton") + visibleItems("messageBoxAccept"))
        EXPECT_GE(button->mapToScene({}).x(), text->mapToScene({}).x())
            << button->property("text").toString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Causes, ALibraryThatStaysShut, testing::ValuesIn(shutLibraries),
                         [](const testing::TestParamInfo<ShutLibrary>& info) { return info.param.state; });

/// An output folder whose name holds a mark of a place in a text.
fs::path markedFolder()
{
    return QDir::home().filePath("100%2 clips").toStdString();
}

/// What stands in the way in that folder, and the message that names it: "%1" stands for the folder, "%2" for the
/// program's name.
struct MarkedFolderCase
{
    const char* name;
    std::function<Hold(const fs::path& folder)> arrange;
    const char* text;
};

class AnOutputFolderWhoseNameHoldsAPlaceMark : public ViewsTest, public testing::WithParamInterface<MarkedFolderCase>
{};

TEST_P(AnOutputFolderWhoseNameHoldsAPlaceMark, isNamedAsItStands)
{
    showOverTheCore([&] {
        fs::create_directories(markedFolder());
        chooseOutputFolder(markedFolder());
        held = GetParam().arrange(markedFolder());
    });
    // Filled in one pass, as a second would fill the folder's own mark.
    const QString expected =
        QString(GetParam().text)
            .arg(QString::fromStdString(markedFolder().string()), QCoreApplication::applicationName());
    EXPECT_EQ(messageBoxText(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnOutputFolderWhoseNameHoldsAPlaceMark,
    testing::Values(
        MarkedFolderCase{"LibraryInUse",
                         [](const fs::path& folder) { return support::folderLockOfAnotherProcess(folder); },
                         "The library in %1 is in use by another running %2. Close it and try again, or choose "
                         "another output folder."},
        MarkedFolderCase{"ForeignWindowDatabase",
                         [](const fs::path& folder) {
                             support::run({"sqlite3", folder / "..app.sqlite", "CREATE TABLE users(name)"});
                             return Hold();
                         },
                         "\u2068%1/..app.sqlite\u2069 is not a database of %2, and is left as it is. Notifications "
                         "and news will not be kept until it is moved away. You can choose another output folder or "
                         "continue without them."},
        MarkedFolderCase{"WindowDatabaseNotWritable",
                         [](const fs::path& folder) {
                             support::writeFile(folder / "..app.sqlite", "");
                             return support::readOnlyMount(folder / "..app.sqlite");
                         },
                         "%2 cannot write \u2068%1/..app.sqlite\u2069. Notifications and news will not be kept until "
                         "it can. You can choose another output folder or continue without them."}),
    [](const testing::TestParamInfo<MarkedFolderCase>& info) { return info.param.name; });

// The backup of a damaged library names the folder that it went to, beside the marked one, and the marked one.
// A library of a newer version offers the update, which asks the update manager for one as the user's own check.
TEST_F(ViewsTest, UpdateOfferedForALibraryOfANewerVersionChecksForUpdates)
{
    showOverTheCore([&] {
        fs::create_directories(outputFolder());
        writeNewerLibrary(outputFolder() / "data.sqlite");
    });
    const QSignalSpy notOffered(updates.data(), &SoftwareUpdate::Manager::updatesNotOffered);
    ASSERT_TRUE(
        support::waitUntil([&] { return main->state() == Main::DowngradeRegistered && item("messageBoxTitle"); }));
    settle();
    const QList<QQuickItem*> buttons = visibleItems("messageBoxButton") + visibleItems("messageBoxAccept");
    const auto update = std::ranges::find_if(
        buttons, [](const QQuickItem* button) { return button->property("text").toString() == "Update"; });
    ASSERT_NE(update, buttons.end());
    QTest::mouseClick(&view, Qt::LeftButton, {}, (*update)->mapToScene((*update)->boundingRect().center()).toPoint());
    // This build is offered no updates, and says so as the user asked.
    EXPECT_TRUE(support::waitUntil([&] { return !notOffered.isEmpty(); }));
}

TEST_F(ViewsTest, ABackupOfAnOutputFolderWhoseNameHoldsAPlaceMarkIsNamedAsItStands)
{
    showOverTheCore([&] {
        fs::create_directories(markedFolder());
        chooseOutputFolder(markedFolder());
        support::writeFile(markedFolder() / "data.sqlite", "shopping list\n");
    });
    ASSERT_TRUE(
        support::waitUntil([&] { return main->state() == Main::DatabaseDamaged && item("messageBoxCritical"); }));
    click("messageBoxCritical");
    ASSERT_TRUE(support::waitUntil([&] {
        return item("messageBoxText") &&
               item("messageBoxText")->property("text").toString().startsWith("The old output folder");
    })) << QMetaEnum::fromType<Main::State>().valueToKey(main->state());
    QStringList backups;
    for (const auto& entry : fs::directory_iterator(markedFolder().parent_path()))
        if (const std::string name = entry.path().filename().string(); name.starts_with("100%2 clips_"))
            backups << QString::fromStdString(entry.path().string());
    ASSERT_EQ(backups.size(), 1) << backups.join('\n').toStdString();
    EXPECT_EQ(support::readFile(backups.front().toStdString() + "/data.sqlite"), "shopping list\n");
    EXPECT_EQ(messageBoxText(), QString("The old output folder, with everything in it, is now %1. An empty library "
                                        "has taken its place in %2.")
                                    .arg(backups.front(), QString::fromStdString(markedFolder().string())));
}

// The state of a move of the downloads, and stacks that all only wait for their turn, are set on the stand-in.
TEST_F(ViewsTest, TheWindowStaysWhileDownloadsMoveAndSaysWhenStacksOnlyWait)
{
    show([&] { set("state", Main::MoveState); }); // Moving the downloads to another folder.
    EXPECT_FALSE(windowMayClose());
    EXPECT_TRUE(messageBoxText().startsWith("The application is moving"));
    closeMessageBox(Qt::Key_Return);

    set("state", Main::DoneState);
    part("stackListViewModel")->setProperty("updatingStacksCount", 1);
    part("stackListViewModel")->setProperty("waitingStacksCount", 1);
    EXPECT_FALSE(windowMayClose());
    EXPECT_EQ(messageBoxText(), "Waiting for their turn to update: 1 subscription.");
    settle();
    shoot("quit-while-waiting");
    closeMessageBox(Qt::Key_Escape);
}

// While stacks update, and while others wait for their turn, the window asks before it quits, and once the user has
// said Quit it closes without asking again. The service has hung once it took the connection: the runs wait for it.
TEST_F(ViewsTest, TheWindowAsksOnceWhileRealStacksUpdate)
{
    const support::ScriptedPeer service([](support::PeerConnection& connection) { connection.stall(); }, 443);
    showOverTheCore();
    awaitLibrary();
    EXPECT_FALSE(taskbarProgressShown());
    Dravelin::ViewModel::MediaStackListViewModel& stacks = *main->stackListViewModel();
    ASSERT_TRUE(stacks.addByNameWithDefaultFilter("dance.crew", "test"));
    ASSERT_TRUE(support::waitUntil([&] { return stacks.updatingStacksCount() == 1; }));
    EXPECT_TRUE(taskbarProgressShown());
    EXPECT_FALSE(windowMayClose());
    EXPECT_EQ(messageBoxText(), "Some downloads are not finished yet.");
    EXPECT_EQ(item("messageBoxTitle")->property("text").toString(), "Are you sure that you want to quit?");
    closeMessageBox(Qt::Key_Escape);

    // One that waits for its turn beside it leaves the other's run under way to lose.
    ASSERT_TRUE(stacks.addByNameWithDefaultFilter("cooking.club", "test"));
    ASSERT_TRUE(support::waitUntil([&] { return stacks.waitingStacksCount() == 1; }))
        << stacks.updatingStacksCount() << " updating";
    EXPECT_EQ(stacks.updatingStacksCount(), 2);
    EXPECT_FALSE(windowMayClose());
    EXPECT_EQ(messageBoxText(), "Some downloads are not finished yet.");
    closeMessageBox(Qt::Key_Escape);
    // Once the user has said Quit, as a state dialog's Quit also says, the window closes without asking again.
    inView("actions")->setProperty("quitConfirmed", true);
    EXPECT_TRUE(windowMayClose());
    EXPECT_FALSE(item("messageBoxTitle"));
    stacks.stopStacks();
    ASSERT_TRUE(support::waitUntil([&] { return stacks.updatingStacksCount() == 0; }));
    EXPECT_FALSE(taskbarProgressShown());
}

TEST_F(ViewsTest, AfterACrashTheUserIsAskedOnceToAllowTheLogFiles)
{
    // A report of an earlier run. The handler program is not there, which only costs this run its handler.
    const QString reports = QDir::home().filePath("crashdb");
    ASSERT_TRUE(QDir().mkpath(reports + "/completed"));
    ASSERT_TRUE(QFile(reports + "/completed/1-1.txt").open(QIODevice::WriteOnly));
    qputenv("CRASHPAD_PATH", QDir::home().filePath("no-handler").toUtf8());
    Base::CrashDump::start(reports, {}, {});

    // The library loads once another copy of the program has let it go.
    showOverTheCore([&] {
        fs::create_directories(outputFolder());
        held = support::folderLockOfAnotherProcess(outputFolder());
    });
    ASSERT_TRUE(support::waitUntil([&] { return main->state() == Main::LibraryInUse && item("messageBoxTitle"); }));
    EXPECT_EQ(item("messageBoxTitle")->property("text").toString(), "The library cannot be opened")
        << "asked before the library has loaded";
    held.reset();
    key(Qt::Key_Return);
    ASSERT_TRUE(support::waitUntil([&] {
        return item("messageBoxTitle") &&
               item("messageBoxTitle")->property("text").toString() == "Submitting log files";
    })) << QMetaEnum::fromType<Main::State>().valueToKey(main->state());
    ASSERT_TRUE(item("messageBoxAccept") && item("messageBoxButton"));
    EXPECT_EQ(item("messageBoxAccept")->property("text").toString(), "Allow");
    EXPECT_EQ(item("messageBoxButton")->property("text").toString(), "Deny");

    click("messageBoxButton");
    EXPECT_TRUE(support::waitUntil([&] { return !item("messageBoxTitle"); }));
    Base::SettingsWriter::waitForWrites();
    EXPECT_EQ(QSettings().value("Crash/SendCrashAttachments"), QVariant(false));
}

} // namespace
} // namespace views
