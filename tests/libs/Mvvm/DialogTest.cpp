/*
 * Exercises the dialog host with real windows: views, message boxes and file choosers, their
 * results and the state kept in settings. Tests write small QML roots with qmlFile() and show them
 * through the host; open() is for views that do not block, while a modal showDialog() returns when
 * its view is closed. What has to happen during a blocking call is therefore arranged beforehand,
 * in the QML or by onModalWidget(). restart() plays the end of one run and the start of the next,
 * with the settings as the link between them.
 */
#include <Base/core/SettingsWriter.h>
#include <Base/qml/ImageProvider.h>
#include <Base/qml/MetaTypeInit.h>
#include <Mvvm/Dialog.h>
#include <Mvvm/FileChoosers.h>
#include <support/CapturedLog.h>
#include <support/Process.h>
#include <support/Wait.h>
#include <support/qt/Printers.h>
#include <support/qt/Qml.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QQuickItem>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <gmock/gmock.h>

#include <array>
#include <cstdio>
#include <thread>
#include <tuple>

namespace {

using Mvvm::Qml::Dialog;
using support::waitUntil;

class ViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QQuickImageProvider* covers READ covers CONSTANT)

public:
    QQuickImageProvider* covers() { return &provider; }
    Base::Qml::ImageProvider provider{Qt::KeepAspectRatio};
};

// Each file gets a folder of its own. The content goes inside an item of 300 by 200, the size that
// later checks count on, with a viewModel property for the host to fill.
QString qmlFile(const std::string& content)
{
    const auto path = support::makeTemporaryFolder() / "View.qml";
    support::writeFile(path, "import QtQuick; import corvane.base 1.0 as Base; import corvane.mvvm 1.0 as Mvvm\n"
                             "Item { width: 300; height: 200; property var viewModel\n" +
                                 content + "}");
    return QUrl::fromLocalFile(path.c_str()).toString();
}

/// Runs `action` on the next modal widget that appears.
void onModalWidget(std::function<void(QWidget&)> action)
{
    // Must be set up before the blocking call, whose nested event loop then drives this timer.
    auto* poll = new QTimer(qApp);
    poll->callOnTimeout([poll, action] {
        if (QWidget* widget = QApplication::activeModalWidget(); widget && widget->isVisible()) {
            // Stopped before the action, which may itself run events and would otherwise be called
            // again.
            poll->stop();
            action(*widget);
        }
    });
    poll->start(5);
}

class DialogHost : public testing::Test
{
protected:
    // The members are made before this body runs, so the host exists already; the path has to be
    // there before the first view is loaded.
    DialogHost() { Dialog::addImportPath(Base::Qml::importPath); }

    /// As a run ends and the next starts: the end writes what the host still holds.
    void restart()
    {
        // The old host is destroyed first. Passing the new one straight to the last reset() would
        // create it while the old one still lived and had not written its state.
        host.reset();
        Base::SettingsWriter::waitForWrites();
        host.reset(Dialog::createInstance());
    }

    QPointer<QQuickView> open(const std::string& content, int type = Dialog::MainWindow, bool hidden = false)
    {
        host->showDialog(qmlFile(content), &viewModel, type, nullptr, hidden);
        // Takes the first QQuickView it finds, so no other view may be open. The QPointer turns
        // null once the window is deleted, which tests use to see it go.
        for (QWindow* window : QGuiApplication::allWindows()) {
            if (auto* view = qobject_cast<QQuickView*>(window)) {
                EXPECT_TRUE(!view->isVisible() || QTest::qWaitForWindowActive(view, 60'000));
                return view;
            }
        }
        return nullptr;
    }

    static QVariant run(QQuickView* view, const QString& script)
    {
        return support::evaluate(*view->rootObject(), script);
    }

    /// Whether `action` ends the application's event loop.
    static bool quits(const std::function<void()>& action)
    {
        // Exiting the application sends 0 to the running loops, which replaces the 1 set just
        // before. So exec() gives 0 if the action quits and 1 if it does not; set after the
        // action, the 1 would hide the exit.
        constexpr int stillRunning = 1;
        QTimer timer;
        timer.setSingleShot(true);
        QEventLoop loop;
        timer.callOnTimeout([&] {
            loop.exit(stillRunning); // Overruled by the application's exit.
            action();
        });
        timer.start();
        return loop.exec() != stillRunning;
    }

    ViewModel viewModel;
    std::unique_ptr<Dialog> host{Dialog::createInstance()};
};

TEST_F(DialogHost, AModalDialogGetsItsViewModelAndReturnsItsResult)
{
    QPixmap cover(7, 7);
    cover.fill();
    viewModel.provider.addPixmap("cover", cover);
    viewModel.setObjectName("200");

    // Given before the root is made, as the root's first bindings need.
    const QString view =
        qmlFile(R"(property int dialogResult: Number(viewModel.objectName); signal dialogCloseRequested()
        Image { id: image; source: "image://covers/cover" }
        Timer { running: true; interval: 1; onTriggered: { dialogResult += image.width; dialogCloseRequested() } })");
    // 200 from the object name, read as the root was built, plus 7 for the width of the image.
    EXPECT_EQ(host->showDialog(view, &viewModel), 207);
    EXPECT_EQ(host->showDialog(qmlFile("function dialogShowed() { Qt.callLater(Window.window.close) }")), 0);
    EXPECT_TRUE(QGuiApplication::allWindows().isEmpty());
}

TEST_F(DialogHost, AModalDialogStandsOverTheWindowItBelongsTo)
{
    const QPointer<QQuickView> main = open("");
    ASSERT_TRUE(main);
    main->setGeometry(0, 0, 900, 700);
    ASSERT_TRUE(waitUntil([&] { return main->geometry() == QRect(0, 0, 900, 700); }));

    // The distance between the two centres, once the dialog is on the screen.
    const QString view = qmlFile(R"(property int dialogResult: -1; signal dialogCloseRequested()
        function dialogShowed() { Qt.callLater(() => {
            const window = Window.window
            const parent = window.transientParent
            dialogResult = Math.abs(window.x + window.width / 2 - parent.x - parent.width / 2)
                         + Math.abs(window.y + window.height / 2 - parent.y - parent.height / 2)
            dialogCloseRequested() }) })");
    const int distance = host->showDialog(view, nullptr, Dialog::ApplicationModalDialog, main);
    // The result starts at -1, so 0 or more proves that the script measured. One pixel is allowed
    // for odd sizes, whose centres fall on half pixels.
    EXPECT_GE(distance, 0);
    EXPECT_LE(distance, 1);
}

TEST_F(DialogHost, ABrokenViewThrowsInCppButIsLoggedInQml)
{
    const support::CapturedLog log;
    const QString broken = qmlFile("NoSuchType {}");
    EXPECT_THAT([&] { host->showDialog(broken); },
                testing::ThrowsMessage<std::runtime_error>(testing::HasSubstr("NoSuchType")));

    // A view model for a view that has no place for one.
    const auto plain = support::makeTemporaryFolder() / "Plain.qml";
    support::writeFile(plain, "import QtQuick; Item {}");
    EXPECT_THAT([&] { host->showDialog(QUrl::fromLocalFile(plain.c_str()).toString(), &viewModel); },
                testing::ThrowsMessage<std::runtime_error>(testing::HasSubstr("viewModel")));

    QQuickView* main = open("");
    EXPECT_EQ(run(main, "Mvvm.Dialog.showDialog('" + broken + "')"), 0);
    // The count covers the C++ call above too, so that one must throw without logging, and the
    // call from QML must log without throwing.
    EXPECT_EQ(log.count("NoSuchType"), 1u);

    // Tells apart a view model that was left out (1), one that was given (2) and an explicit null
    // (3). A floating dialog does not block, so the result is the one that the root has at once.
    const QString probe = qmlFile("property int dialogResult: viewModel === undefined ? 1 : viewModel ? 2 : 3");
    for (const auto& [arguments, result] : {std::pair{"", 1}, {"viewModel,", 2}, {"null,", 3}})
        EXPECT_EQ(run(main, "Mvvm.Dialog.showDialog('" + probe + "'," + arguments + "Mvvm.Dialog.FloatingDialog)"),
                  result);
}

TEST_F(DialogHost, AWindowFollowsItsRootItemAndGoesWhenClosed)
{
    const auto view = open(R"(property string dialogTitle: "One"; property bool dialogResizable: false
                              property bool dialogMinimizeButton: false)",
                           Dialog::FloatingDialog);
    EXPECT_FALSE(view->flags().testFlag(Qt::WindowMinimizeButtonHint));
    // A view that is not resizable has its limits pinned to the root's size, and they must move
    // along when the root grows to 500.
    EXPECT_EQ(view->maximumSize(), QSize(300, 200));

    run(view, "dialogTitle = 'Two'; width = 500");
    EXPECT_EQ(view->title(), "Two");
    EXPECT_TRUE(waitUntil([&] { return view->size() == QSize(500, 200); }));
    EXPECT_EQ(view->minimumSize(), QSize(500, 200));

    QTest::keySequence(view, QKeySequence::Close);
    EXPECT_TRUE(waitUntil([&] { return !view; }));
}

TEST_F(DialogHost, TheRootItemCanRefuseToClose)
{
    // The veto may be a declared function or a property that holds one; the typed function further
    // down is a third form. The agrees property starts as false.
    for (const char* veto :
         {"function dialogCanClose() { return agrees }", "property var dialogCanClose: () => agrees"}) {
        const auto view = open(std::string("property bool agrees\n") + veto, Dialog::FloatingDialog);
        EXPECT_FALSE(view->close());
        run(view, "agrees = true");
        EXPECT_TRUE(view->close());
        // open() takes the first view it finds, so this one must be gone before the next round.
        ASSERT_TRUE(waitUntil([&] { return !view; }));
    }

    QQuickView* main = open("property bool agrees; function dialogCanClose(): bool { return agrees }");
    // For the main window, the veto has to hold back the application's end as well, whether it is
    // asked for by the window or by the host.
    EXPECT_FALSE(quits([&] { main->close(); }));
    EXPECT_FALSE(quits([&] { host->quitApplication(); }));
    EXPECT_TRUE(main->isVisible());
    run(main, "agrees = true");
    EXPECT_TRUE(quits([&] { main->close(); }));
}

TEST_F(DialogHost, WithATrayIconTheMainWindowOnlyHides)
{
    Dialog::setQuitOnMainWindowClose(false);
    // This root refuses to close, yet hiding is not closing: the window goes out of sight and the
    // program runs on.
    const auto main = open("function dialogCanClose() { return false }");
    bool reported = false;
    QObject::connect(host.get(), &Dialog::mainWindowClosed, [&] { reported = true; });

    EXPECT_FALSE(quits([&] { main->close(); }));
    ASSERT_TRUE(waitUntil([&] { return reported; }));
    ASSERT_TRUE(main && !main->isVisible());
    // Made anew, it would come back with Qt's news of the keyboard for the native window that went.
    EXPECT_TRUE(main->handle()) << "the hidden window's native window was taken apart";
    host->showMainWindow();
    EXPECT_TRUE(main->isVisible());

    // The taskbar entry is the window's own.
    run(main, "Base.Taskbar.progressVisible = true");
    // The dialog's root reads the entry of its own window, where no progress was set, and so gives
    // 2.
    EXPECT_EQ(host->showDialog(qmlFile("property int dialogResult: Base.Taskbar.progressVisible ? 1 : 2"),
                               Dialog::FloatingDialog),
              2);
    EXPECT_EQ(run(main, "Base.Taskbar.progressVisible"), true);

    host->releaseMainWindowViewModel();
    EXPECT_EQ(run(main, "viewModel === null"), true);
}

TEST_F(DialogHost, TheMainWindowComesBackWhereItWasButOnTheScreen)
{
    const QRect place(200, 150, 640, 480);
    // Read when the main window opens, not when the host is made, as the host already exists here.
    QSettings().setValue("Dialog/mainWindowRect", place);
    EXPECT_EQ(open("")->geometry(), place);
    restart();
    EXPECT_EQ(QSettings().value("Dialog/mainWindowRect"), place);
    EXPECT_FALSE(open("", Dialog::MainWindow, true)->isVisible());

    restart();
    // Set after the restart, as the ending host writes its own state and would overwrite it.
    QSettings().setValue("Dialog/mainWindowRect", place.translated(5000, 0));
    // Moved by 5000, the window would start at 5200. It comes back to 795, keeps its width of 640
    // and ends 5 pixels short of the screen's edge.
    EXPECT_EQ(open("")->x(), 1440 - 640 - 5);

    restart();
    // The remembered 640 is less than this view's least width of 700. The window then takes the
    // root's height of 200 and stands in the middle, at 1440 / 2 = 720.
    const QRect centred = open("property int dialogMinWidth: 700")->geometry();
    EXPECT_EQ(centred.height(), 200);
    EXPECT_NEAR(centred.center().x(), 720, 2);

    // A size beyond any screen, as a hand-edited file may give, is cut to the screens.
    restart();
    QSettings().setValue("Dialog/mainWindowRect", QRect(100, 100, 99'999'999, 99'999'999));
    const QRect desktop = QGuiApplication::primaryScreen()->availableVirtualGeometry();
    const QRect huge = open("")->geometry();
    EXPECT_TRUE(desktop.contains(huge)) << huge.x() << "," << huge.y() << " " << huge.width() << "x" << huge.height();
    EXPECT_GT(huge.width(), desktop.width() / 2);
}

/// Runs the command to its end and gives its output, and leaves the window's events queued meanwhile, as they are in
/// a program that is busy: support::run handles them while it waits.
std::string runWhileBusy(const std::string& command)
{
    // pclose() waits for the command to end. If popen() fails, the loop is skipped and the output
    // is empty.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    std::array<char, 256> buffer;
    while (pipe && fgets(buffer.data(), buffer.size(), pipe.get()))
        output += buffer.data();
    return output;
}

/// The window's size as the X server has it, whatever the window has heard of it so far.
QSize serverSize(const QWindow& window)
{
    const std::string text = runWhileBusy("xdotool getwindowgeometry " + std::to_string(window.winId()));
    // From "Geometry: 640x480", at is the place of the 6 and by that of the x; the second stoi()
    // stops at the end of the line.
    const std::size_t at = text.find("Geometry: ") + std::string("Geometry: ").size();
    const std::size_t by = text.find('x', at);
    return {std::stoi(text.substr(at, by - at)), std::stoi(text.substr(by + 1))};
}

/// Polls the X server until it gives the window `size`, with the window's events left queued.
bool serverReaches(const QWindow& window, QSize size)
{
    const auto end = std::chrono::steady_clock::now() + support::patience;
    while (serverSize(window) != size) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        // A plain sleep handles no events, which waitUntil() would.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST_F(DialogHost, FittingTheWindowToTheScreenNeverUndoesASizeThatTheWindowManagerGaveIt)
{
    const QPointer<QQuickView> main = open("");
    ASSERT_TRUE(main);
    main->resize(640, 480);
    ASSERT_TRUE(waitUntil([&] { return main->size() == QSize(640, 480) && serverSize(*main) == QSize(640, 480); }));

    // The user drags the window larger while the program is busy, and the work area changes (a panel comes or goes)
    // before the program has heard of the new size.
    const QSize dragged(1000, 700);
    runWhileBusy("xdotool windowsize " + std::to_string(main->winId()) + " 1000 700");
    ASSERT_TRUE(serverReaches(*main, dragged));
    QScreen* screen = main->screen();
    // Sent by hand with the same area. At this point main->size() is still 640 by 480, though the
    // server has 1000 by 700; a resize based on the old size would undo the drag.
    emit screen->availableGeometryChanged(screen->availableGeometry());
    ASSERT_TRUE(waitUntil([&] { return main->size() == dragged; }));

    // A move asked for afterwards reaches the window manager after anything that the program asked for meanwhile.
    const QPoint before = main->position();
    support::run({"xdotool", "windowmove", std::to_string(main->winId()), std::to_string(before.x() + 40),
                  std::to_string(before.y() + 30)});
    ASSERT_TRUE(waitUntil([&] { return main->position() != before; }));
    EXPECT_EQ(serverSize(*main), dragged);
    EXPECT_EQ(main->size(), dragged);
}

TEST_F(DialogHost, OnlyARunWithAMainWindowChangesItsRememberedState)
{
    QSettings().setValue("Dialog/mainWindowMaximized", true);
    // This run ends without having shown a main window, so it must leave the setting at true. The
    // next one opens maximized, 1440 wide.
    restart();
    QQuickView* main = open("property bool restored; function dialogRestored() { restored = true }");
    ASSERT_TRUE(waitUntil([&] { return main->width() == 1440; }));
    main->showNormal();
    ASSERT_TRUE(waitUntil([&] { return run(main, "restored").toBool() && main->width() < 1440; }));
    restart();
    EXPECT_EQ(QSettings().value("Dialog/mainWindowMaximized"), false);
}

TEST_F(DialogHost, AMessageBoxReturnsTheIndexOfItsButton)
{
    QQuickView* main = open("");
    // The last two arguments name the buttons for Return and Escape by index: 2 is "Yes" and 1 is
    // "Cancel".
    for (const auto& [key, index] : {std::pair{Qt::Key_Return, 2}, {Qt::Key_Escape, 1}}) {
        onModalWidget([key](QWidget& box) { QTest::keyClick(&box, key); });
        EXPECT_EQ(run(main, R"(Mvvm.Dialog.showMessageDialog("Save?", Mvvm.Dialog.QuestionIcon, "",
                               [{ text: "No", role: 2 }, { text: "Cancel", role: 1 }, { text: "Yes" }], 2, 1))"),
                  index);
    }
    onModalWidget([](QWidget& box) { box.close(); });
    EXPECT_EQ(host->showMessageDialog("Done"), -1);
}

TEST_F(DialogHost, ChoosersRememberTheirFoldersAcrossRuns)
{
    const auto choose = [](const QString& typed) {
        onModalWidget([typed](QWidget& chooser) {
            chooser.findChild<QLineEdit*>("fileNameEdit")->setText(typed);
            // accept() is protected in QFileDialog but public in QDialog, hence the cast.
            static_cast<QDialog&>(chooser).accept();
        });
    };
    const QString folder = support::makeTemporaryFolder().c_str();
    support::writeFile((folder + "/list.txt").toStdString(), "");

    choose(folder + "/export");
    EXPECT_EQ(host->showSaveDialog(), folder + "/export.json");
    choose(folder + "/list.txt");
    EXPECT_EQ(host->showOpenDialog(), QStringList{folder + "/list.txt"});
    choose(folder);
    EXPECT_EQ(host->showDirectoryDialog(), folder);
    onModalWidget([](QWidget& chooser) { chooser.close(); });
    // A cancelled chooser must not move the remembered folder: after the restart, bare names still
    // resolve to the one used before.
    EXPECT_TRUE(host->showOpenDialog(true, {}, "/usr").isEmpty());

    restart();
    choose("again");
    EXPECT_EQ(host->showSaveDialog(), folder + "/again.json");
    choose("list.txt");
    EXPECT_EQ(host->showOpenDialog(false), QStringList{folder + "/list.txt"});
    Base::SettingsWriter::waitForWrites();
    EXPECT_EQ(QSettings().value("Dialog/dirDialogDirectory"), folder);
}

// Qt's dialog reads and writes the settings file that every program of Qt shares as it opens and closes: it gets a
// copy of its own in memory, and the shared file stays as it was. The program's own settings stay in their file.
TEST_F(DialogHost, TheChoosersKeepTheirStateInMemoryAndLeaveTheSharedFileAsItWas)
{
    const QString visited = support::makeTemporaryFolder().c_str();
    const QString shared = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/QtProject.conf";
    const std::string sharedText =
        "[FileDialog]\nhistory=" + QUrl::fromLocalFile(visited).toString().toStdString() + "\n";
    support::writeFile(shared.toStdString(), sharedText);
    const QString own = QSettings().fileName();

    Mvvm::Qml::FileChoosers::keepDialogStateInMemory();
    const QString copy = QSettings(QSettings::UserScope, "QtProject").fileName();
    EXPECT_TRUE(copy.startsWith(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)))
        << copy.toStdString();
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(copy); }));
    EXPECT_EQ(support::readFile(copy.toStdString()), sharedText);
    onModalWidget([](QWidget& widget) { static_cast<QFileDialog&>(widget).reject(); });
    EXPECT_EQ(host->showSaveDialog(), QString());
    // What the dialog writes as it closes goes to its copy.
    EXPECT_EQ(support::readFile(shared.toStdString()), sharedText);
    // The dialog adds this key as it closes, and the text put in the shared file did not hold it.
    EXPECT_TRUE(QSettings(copy, QSettings::NativeFormat).contains("FileDialog/qtVersion"));

    Base::SettingsWriter::setValue("Dialog/kept", "here");
    Base::SettingsWriter::waitForWrites();
    EXPECT_EQ(Base::SettingsWriter::fileName(), own);
    EXPECT_EQ(QSettings(own, QSettings::NativeFormat).value("Dialog/kept"), "here");
}

TEST_F(DialogHost, TheSaveChooserStartsInAFolderThatExistsAndAddsTheSuffixOfTheChosenType)
{
    const QString folder = support::makeTemporaryFolder().c_str();
    const QString filters = "Export Files (*.dvl);;Text Files (*.txt);;All Files (*.*)";
    const auto choose = [&](const QString& filter, const QString& typed) {
        // Captured by value, as the callback runs after choose() has returned and its arguments
        // may be gone.
        onModalWidget([=](QWidget& widget) {
            auto& chooser = static_cast<QFileDialog&>(widget);
            EXPECT_EQ(chooser.directory().absolutePath(), QDir::homePath());
            // As the user picks the type.
            auto* const types = chooser.findChild<QComboBox*>("fileTypeCombo");
            types->setCurrentIndex(types->findText(filter));
            // Setting the index in code does not emit these two signals, which come from a user's
            // choice.
            emit types->activated(types->currentIndex());
            emit types->textActivated(types->currentText());
            chooser.findChild<QLineEdit*>("fileNameEdit")->setText(folder + "/" + typed);
            static_cast<QDialog&>(chooser).accept();
        });
    };

    // The suffix comes from the chosen type, is not doubled when it was typed, and is .json where
    // the type is *.* and names none.
    for (const auto& [filter, typed, chosen] : {std::tuple{"Export Files (*.dvl)", "stacks", "stacks.dvl"},
                                                {"Text Files (*.txt)", "stacks", "stacks.txt"},
                                                {"Export Files (*.dvl)", "stacks.dvl", "stacks.dvl"},
                                                {"All Files (*.*)", "stacks", "stacks.json"}}) {
        choose(filter, typed);
        EXPECT_EQ(host->showSaveDialog(filters, "/nowhere/at/all"), folder + "/" + chosen) << filter;
    }
}

} // namespace

#include "DialogTest.moc"
