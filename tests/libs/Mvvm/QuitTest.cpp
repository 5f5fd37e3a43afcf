#include <Base/core/EndDeadline.h>
#include <Base/core/ProgramEnd.h>
#include <Base/qml/MetaTypeInit.h>
#include <Mvvm/Dialog.h>
#include <support/ChildCase.h>
#include <support/Files.h>
#include <support/qt/Qml.h>

#include <QApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QTimer>
#include <gmock/gmock.h>

#include <chrono>
#include <functional>

#include <unistd.h>

namespace {

using Mvvm::Qml::Dialog;
using namespace std::chrono_literals;

constexpr char wayVariable[] = "PELMORA_QUIT_WAY";
/// The promise of every end: the process is gone within 2 s of the quit. The bound itself is shorter, so that the
/// system has time to end the process once the guard has ended it.
constexpr auto longestEnd = 2s;
static_assert(Base::EndDeadline::bound < longestEnd);
/// How long a child that never ends is given before it is ended: far beyond the bound.
constexpr auto childPatience = 15s;

/// The main window: Ctrl+Q quits through the host, and the quit question is asked until it has been answered.
constexpr char mainWindow[] = R"(import QtQuick; import corvane.mvvm 1.0 as Mvvm
Item {
    width: 300; height: 200
    property var viewModel
    property bool quitConfirmed
    property var dialogCanClose: () => quitConfirmed
    Shortcut { sequence: StandardKey.Quit; onActivated: Mvvm.Dialog.quitApplication() }
})";

struct QuitWay
{
    const char* name;
    std::function<void(QQuickView&)> quit;
};

const QuitWay quitWays[] = {
    {"Ctrl+Q, as the menus' and the tray's Quit",
     [](QQuickView& main) {
         support::evaluate(*main.rootObject(), "quitConfirmed = true");
         QTest::keySequence(&main, QKeySequence::Quit);
     }},
    {"the main window closed",
     [](QQuickView& main) {
         support::evaluate(*main.rootObject(), "quitConfirmed = true");
         main.close();
     }},
    {"the quit question accepted",
     [](QQuickView& main) {
         // Asked, and refused until the user's answer has come.
         Dialog::instance()->quitApplication();
         support::evaluate(*main.rootObject(), "quitConfirmed = true; Mvvm.Dialog.quitApplication()");
     }},
};

/// The program's window, whose thread something holds for good on its way out of the event loop, once the quit has
/// been asked: a disk or a peer that the work done as the application is about to quit waits for.
class QuitChild : public testing::Test
{
protected:
    QuitChild() { Dialog::addImportPath(Base::Qml::importPath); }

    std::unique_ptr<Dialog> m_host{Dialog::createInstance()};
};

/// Run by `Quit.EveryWayOfQuittingEndsTheProgramWithinTheBoundOfItsAsking` in a process of its own for each way of
/// quitting, which it names.
TEST_F(QuitChild, QuitsWhileItsWindowsThreadIsHeld)
{
    const std::string name = qEnvironmentVariable(wayVariable).toStdString();
    const auto way = std::ranges::find(quitWays, name, &QuitWay::name);
    ASSERT_NE(way, std::end(quitWays)) << "no such way: " << name;
    // As the program does, first of all.
    Base::ProgramEnd::arm();
    const auto file = support::makeTemporaryFolder() / "Main.qml";
    support::writeFile(file, mainWindow);
    m_host->showDialog(QUrl::fromLocalFile(file.c_str()).toString(), nullptr, Dialog::MainWindow);
    auto* main = qobject_cast<QQuickView*>(QGuiApplication::topLevelWindows().value(0));
    ASSERT_TRUE(main && QTest::qWaitForWindowActive(main, 60'000));

    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
        for (;;)
            pause();
    });
    QTimer::singleShot(0, main, [&] {
        support::markQuitting();
        way->quit(*main);
    });
    QApplication::exec();
    ADD_FAILURE() << name << ": the event loop returned, past a thread held for good";
}

TEST(Quit, EveryWayOfQuittingEndsTheProgramWithinTheBoundOfItsAsking)
{
    for (const QuitWay& way : quitWays) {
        const support::ChildEnd end = support::runChildCase(
            {std::string(wayVariable) + "=" + way.name}, "QuitChild.QuitsWhileItsWindowsThreadIsHeld", childPatience);
        if (!end.exitCode || !end.quit) {
            ADD_FAILURE() << way.name << ": the program never ended:\n" << end.output << end.errors;
            continue;
        }
        EXPECT_EQ(*end.exitCode, 0) << way.name << ":\n" << end.output << end.errors;
        EXPECT_LT(*end.quit, longestEnd) << way.name << ": the end came " << end.quit->count() << " ms after the quit";
        EXPECT_THAT(end.errors, testing::HasSubstr("The end has waited as long as it may")) << way.name;
    }
}

} // namespace
