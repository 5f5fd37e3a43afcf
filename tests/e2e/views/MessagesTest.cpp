#include "ViewsTest.h"

#include <Base/core/SettingsWriter.h>
#include <Base/system/CrashDump.h>

#include <support/Files.h>
#include <support/StalledMount.h>
#include <support/Wait.h>
#include <support/qt/Qml.h>

#include <algorithm>
#include <functional>

#include <QDir>
#include <QFile>
#include <QMetaEnum>
#include <QQuickItem>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

namespace views {
namespace {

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
    show();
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

TEST_F(ViewsTest, StateDialogsBlockAndCloseWhenDone)
{
    show([&] { set("state", Main::DatabaseLoadingFailed); });
    ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
    EXPECT_EQ(item("messageBoxTitle")->property("text").toString(), "Data loading error");
    shoot("state-dialog");
    key(Qt::Key_Escape);
    EXPECT_TRUE(item("messageBoxTitle")) << "A blocking dialog does not close by Escape";
    set("state", Main::DoneState);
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

TEST_F(ViewsTest, TextsStoredWithACyrillicLetterAreShownInLatinLetters)
{
    show([&] { set("state", Main::BackupFailed); }); // The backup has failed.
    ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxText") != nullptr; }));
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
    show();
    loadLibrary();
    QObject* const quit = view.rootObject()->findChild<QObject*>("closeAction");
    ASSERT_TRUE(quit);
    const QString missing = QDir::home().filePath("missing.json");
    view.rootObject()->findChild<QObject*>("stacksFiles")->setProperty("importedPath", missing);
    const QSignalSpy quits(quit, SIGNAL(triggered()));
    const struct
    {
        const char* title;
        /// What makes the view show the message.
        std::function<void()> open;
    } messages[] = {
        {"Subscriptions Exported", [&] { exportStacks(QDir::home().filePath("library.json")); }},
        {"Failed to Open File", [&] { importStacks(missing); }},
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

/// A file of stacks as an export writes it, of one account's feed for each name.
std::string stacksFile(const QStringList& names)
{
    QStringList entries;
    for (const QString& name : names)
        entries << QString(R"({"downloadSettings":{"downloadFeed":true},)"
                           R"("subscriptionInfo":{"attributes":"{}","id":"","name":"%1","type":1}})")
                       .arg(name);
    return QString(R"({"subscriptions":[%1]})").arg(entries.join(',')).toStdString();
}

TEST_F(ViewsTest, ExportAndImportSayWhatTheyDidWithWhichFile)
{
    show();
    loadLibrary();
    QObject* const files = view.rootObject()->findChild<QObject*>("stacksFiles");
    ASSERT_TRUE(files);
    const auto told = [&](const QString& title, const QString& text) {
        EXPECT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; })) << title.toStdString();
        if (!item("messageBoxTitle"))
            return;
        settle();
        EXPECT_EQ(item("messageBoxTitle")->property("text").toString(), title);
        EXPECT_EQ(item("messageBoxText")->property("text").toString(), text);
    };

    // An import that adds fewer than its file holds says why: so many added, so many listed already.
    const QString one = QDir::home().filePath("one.json");
    const QString three = QDir::home().filePath("three.json");
    const QString none = QDir::home().filePath("none.json");
    support::writeFile(one.toStdString(), stacksFile({"ana"}));
    support::writeFile(three.toStdString(), stacksFile({"ana", "ben", "cy"}));
    support::writeFile(none.toStdString(), stacksFile({}));
    const struct
    {
        QString file;
        QString text;
    } imports[] = {
        {one, "1 subscription added from " + one},
        {one, "0 subscriptions added from " + one + "\n\nThe one subscription of the file is in the list already."},
        {three, "2 subscriptions added from " + three + "\n\n1 subscription of the file was in the list already."},
        {three, "0 subscriptions added from " + three + "\n\nAll 3 subscriptions of the file are in the list already."},
        {none, "0 subscriptions added from " + none + "\n\nThe file holds no subscriptions."},
    };
    for (const auto& [file, text] : imports) {
        SCOPED_TRACE(text.toStdString());
        files->setProperty("importedPath", file);
        importStacks(file);
        told("Subscriptions Imported", text);
        if (text.contains("All 3"))
            shoot("import-listed-already");
        closeMessageBox(Qt::Key_Escape);
    }

    // The export tells the file and the number written.
    const QString exported = QDir::home().filePath("library.json");
    exportStacks(exported);
    told("Subscriptions Exported", "3 subscriptions saved to " + exported);
    shoot("export-done");
    closeMessageBox(Qt::Key_Escape);

    // A failed write names the file as it stands, whatever place marks its name holds, and the system's cause.
    const QString unwritable = QDir::home().filePath("no such folder/100%2.json");
    exportStacks(unwritable);
    told("Can't open file to export subscriptions.", unwritable + " cannot be written: No such file or directory.");
    closeMessageBox(Qt::Key_Escape);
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

TEST_F(ViewsTest, EachCauseThatKeepsTheLibraryShutHasItsMessageAndOnlyDamageOffersAReset)
{
    const struct
    {
        const char* state;
        QString title;
        bool reset;
        /// What the text names, where a cause shares its title with others.
        QString names = {};
    } causes[] = {
        {"DatabaseCreatingFailed", "The library cannot be opened", false},  // a failure of no known cause
        {"LibraryInUse", "The library cannot be opened", false},            // another running copy
        {"DatabaseInUse", "The library cannot be opened", false},           // another program
        {"OutputFolderNotWritable", "The library cannot be opened", false}, // not writable
        {"OutputFolderNotAFolder", "The library cannot be opened", false},  // a file, not a folder
        {"NotALibrary", "The library cannot be opened", false},             // another program's database
        {"OutputFolderTooLong", "The library cannot be opened", false},     // too long for SQLite
        {"OutputFolderLinkLoop", "The library cannot be opened", false, "a link that leads round to itself"},
        {"LibraryJournalNotAFile", "The library cannot be opened", false, "/data.sqlite-wal is not a file"},
        {"LibraryJournalNotWritable", "The library cannot be opened", false, "write the library's journal"},
        {"LibraryLinkLeadingOut", "The library cannot be opened", false, "a link that leads out of the output folder"},
        {"OutputFolderFull", "The library cannot be opened", false, "no space left on the disk"},
        {"OutputFolderLinkBroken", "The library cannot be opened", false, "a link to a place that is not there"},
        {"DowngradeRegistered", "Update to the latest version", false},
        {"OutputFolderMissing", "The output folder is missing", false},
        {"OutputFolderLost", "The output folder has gone", false},
        {"DatabaseDamaged", "The library is damaged", true},
    };
    show();
    for (const auto& [state, title, reset, names] : causes) {
        SCOPED_TRACE(state);
        set("state", QMetaEnum::fromType<Main::State>().keyToValue(state));
        ASSERT_TRUE(support::waitUntil(
            [&] { return item("messageBoxTitle") && item("messageBoxTitle")->property("text").toString() == title; }));
        settle();
        EXPECT_TRUE(item("messageBoxText")->property("text").toString().contains(names))
            << item("messageBoxText")->property("text").toString().toStdString();
        shoot(QString("library-shut-") + state);
        EXPECT_EQ(item("messageBoxCritical") != nullptr, reset);
        // Every button stands inside the box.
        const QQuickItem* text = item("messageBoxText");
        for (QQuickItem* button : visibleItems("messageBoxButton") + visibleItems("messageBoxAccept"))
            EXPECT_GE(button->mapToScene({}).x(), text->mapToScene({}).x())
                << button->property("text").toString().toStdString();
        set("state", Main::DoneState);
        ASSERT_TRUE(support::waitUntil([&] { return !item("messageBoxTitle"); }));
    }

    // Return takes Retry, the first accepting button.
    set("state", Main::DatabaseInUse);
    ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
    settle();
    shoot("library-in-use");
    key(Qt::Key_Return);
    EXPECT_TRUE(calls().contains("retryLoading"));
}

TEST_F(ViewsTest, AnOutputFolderWhoseNameHoldsAPlaceMarkIsNamedAsItStands)
{
    show();
    set("outputFolder", "/home/user/100%2 clips");
    set("state", Main::LibraryInUse);
    EXPECT_EQ(messageBoxText(), QString("The library in /home/user/100%2 clips is in use by another running %1. Close "
                                        "it and try again, or choose another output folder.")
                                    .arg(QCoreApplication::applicationName()));
    set("state", Main::DoneState);
    ASSERT_TRUE(support::waitUntil([&] { return !item("messageBoxTitle"); }));

    // The window's database in that folder, and a backup that went to another such folder.
    const QString name = QCoreApplication::applicationName();
    const struct
    {
        Main::AppDatabaseFailure failure;
        QString text;
    } cases[] = {
        {Main::ForeignFile,
         QString("\u2068/home/user/100%2 clips/..app.sqlite\u2069 is not a database of %1, and is left "
                 "as it is. Notifications and news will not be kept until it is moved away. You can "
                 "choose another output folder or continue without them.")
             .arg(name)},
        {Main::NotWritable,
         QString("%1 cannot write \u2068/home/user/100%2 clips/..app.sqlite\u2069. Notifications and "
                 "news will not be kept until it can. You can choose another output folder or continue "
                 "without them.")
             .arg(name)},
    };
    for (const auto& [failure, text] : cases) {
        SCOPED_TRACE(QMetaEnum::fromType<Main::AppDatabaseFailure>().valueToKey(failure));
        failWindowDatabase(failure);
        EXPECT_EQ(messageBoxText(), text);
        closeMessageBox(Qt::Key_Return);
    }
    set("backupFolder", "/home/user/100%1 old");
    set("state", Main::LoadingState);
    set("state", Main::DoneState);
    EXPECT_EQ(messageBoxText(), "The old output folder, with everything in it, is now /home/user/100%1 old. An empty "
                                "library has taken its place in /home/user/100%2 clips.");
}

TEST_F(ViewsTest, TheWindowStaysWhileDownloadsMoveAndAsksOnceWhileStacksUpdate)
{
    show([&] { set("state", Main::MoveState); }); // Moving the downloads to another folder.
    EXPECT_FALSE(windowMayClose());
    EXPECT_TRUE(messageBoxText().startsWith("The application is moving"));
    closeMessageBox(Qt::Key_Return);

    EXPECT_FALSE(taskbarProgressShown());
    set("state", Main::DoneState);
    part("stackListViewModel")->setProperty("updatingStacksCount", 1);
    EXPECT_TRUE(taskbarProgressShown());
    EXPECT_FALSE(windowMayClose());
    EXPECT_EQ(messageBoxText(), "Some downloads are not finished yet.");
    EXPECT_EQ(item("messageBoxTitle")->property("text").toString(), "Are you sure that you want to quit?");
    closeMessageBox(Qt::Key_Escape);

    // Stacks that only wait for their turn are said to.
    part("stackListViewModel")->setProperty("waitingStacksCount", 1);
    EXPECT_FALSE(windowMayClose());
    EXPECT_EQ(messageBoxText(), "Waiting for their turn to update: 1 subscription.");
    settle();
    shoot("quit-while-waiting");
    closeMessageBox(Qt::Key_Escape);
    // Once the user has said Quit, as a state dialog's Quit also says, the window closes without asking again.
    inView("actions")->setProperty("quitConfirmed", true);
    EXPECT_TRUE(windowMayClose());
    EXPECT_FALSE(item("messageBoxTitle"));
    part("stackListViewModel")->setProperty("updatingStacksCount", 0);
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

    show([&] { set("state", Main::LoadingState); });
    EXPECT_FALSE(item("messageBoxTitle")) << "asked before the library has loaded";
    set("state", Main::DoneState);
    ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
    EXPECT_EQ(item("messageBoxTitle")->property("text").toString(), "Submitting log files");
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
