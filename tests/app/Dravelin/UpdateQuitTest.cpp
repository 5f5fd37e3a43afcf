#include "MainFixture.h"

#include <Base/core/EndDeadline.h>
#include <Base/core/ProgramEnd.h>
#include <SoftwareUpdate/manager/Manager.h>
#include <support/ChildCase.h>

#include <QApplication>
#include <QTimer>
#include <gmock/gmock.h>

#include <unistd.h>

namespace {

using namespace test;
using namespace std::chrono_literals;

/// The promise of every end: the process is gone within 2 s of the quit.
constexpr auto longestEnd = 2s;
static_assert(Base::EndDeadline::bound < longestEnd);
/// How long a child that never ends is given before it is ended: far beyond the bound.
constexpr auto childPatience = 15s;

/// The window's view models with an update that needs the program gone, whose thread something holds for good on its
/// way out of the event loop: a disk or a peer that the work done as the application is about to quit waits for.
using UpdateQuitChild = MainFixture;

/// Run by `UpdateQuit.anUpdateThatNeedsTheProgramGoneEndsItWithinTheBoundOfItsAsking` in a process of its own.
TEST_F(UpdateQuitChild, QuitsWhileItsWindowsThreadIsHeld)
{
    // As the program does, first of all.
    Base::ProgramEnd::arm();
    const auto manager = QSharedPointer<SoftwareUpdate::Manager>::create("pelmora", "Pelmora", "1.0.0.0",
                                                                         "https://one.test/appcast.xml", m_http);
    m_main = std::make_unique<Main>(m_http.settings(),
                                    AppUtils::MainServices{.updateManager = manager, .requestsPool = m_requests},
                                    QString(), QString());
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
        for (;;)
            pause();
    });
    QTimer::singleShot(0, manager.data(), [&manager] {
        support::markQuitting();
        // As the update does once it is staged, to be installed as the program ends.
        emit manager->quitRequested();
    });
    QApplication::exec();
    ADD_FAILURE() << "the event loop returned, past a thread held for good";
}

TEST(UpdateQuit, anUpdateThatNeedsTheProgramGoneEndsItWithinTheBoundOfItsAsking)
{
    const support::ChildEnd end =
        support::runChildCase({}, "UpdateQuitChild.QuitsWhileItsWindowsThreadIsHeld", childPatience);
    ASSERT_TRUE(end.exitCode && end.quit) << "the program never ended:\n" << end.output << end.errors;
    EXPECT_EQ(*end.exitCode, 0) << end.output << end.errors;
    EXPECT_LT(*end.quit, longestEnd) << "the end came " << end.quit->count() << " ms after the update asked for it";
    EXPECT_THAT(end.errors, testing::HasSubstr("The end has waited as long as it may"));
}

} // namespace
