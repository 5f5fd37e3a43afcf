#include "MainFixture.h"

#include <support/qt/BusService.h>
#include <support/qt/QtWarnings.h>
#include <support/qt/TimerLateness.h>
#include <support/qt/TrayWatcherAnswer.h>

#include <QDBusConnectionInterface>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;
using namespace test;

/// The sandbox's session bus, which is the only bus daemon in its world of processes.
pid_t sessionBusDaemon()
{
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::string name;
        std::getline(std::ifstream(entry.path() / "comm"), name);
        if (name == "dbus-daemon")
            return std::stoi(entry.path().filename().string());
    }
    throw std::runtime_error("no bus daemon runs");
}

class TrayTest : public MainFixture
{
protected:
    /// Whether the connection of the last icon registered is still on the bus: Qt ends it when it hides the icon.
    bool iconConnected()
    {
        const QString name = [this] {
            const std::lock_guard lock(m_mutex);
            return m_iconConnection;
        }();
        return QDBusConnection::sessionBus().interface()->registeredServiceNames().value().contains(name);
    }

    /// Ends the program and expects that neither the end nor anything before it held the window's thread.
    void endWithinLimits(const support::TimerLateness& lateness)
    {
        const auto began = std::chrono::steady_clock::now();
        m_main.reset();
        const auto took = std::chrono::steady_clock::now() - began;
        std::cout << "longest stall " << lateness.longestSeconds() << " s, end "
                  << std::chrono::duration<double>(took).count() << " s\n";
        EXPECT_LT(lateness.longest(), 1s) << "the window's thread stalled for " << lateness.longestSeconds() << " s";
        EXPECT_LT(took, 2s) << "the end took " << std::chrono::duration<double>(took).count() << " s";
    }

    /// How many times the program has said that it goes on without a tray.
    static long toldOfNoTray(const support::QtWarnings& warnings)
    {
        return std::ranges::count_if(warnings.all(), [](const std::string& warning) {
            return warning.find("The tray's watcher does not answer") != std::string::npos;
        });
    }

    std::mutex m_mutex;
    QString m_iconConnection;
    std::atomic<int> m_registrations = 0;
    /// Unless cleared, the watcher answers the registration of an icon as it answers the questions before it.
    std::atomic<bool> m_answersRegistration = true;
    /// How long the watcher takes for each answer, as one on a loaded desktop.
    std::atomic<std::chrono::milliseconds> m_answerDelay = 0ms;
    /// How many calls the watcher answers before it falls silent.
    std::atomic<int> m_answersLeft = std::numeric_limits<int>::max();
    /// The answers of a tray's watcher to every question of Qt's, counting the icons registered with it.
    const std::function<QDBusMessage(const QDBusMessage&)> m_answer =
        support::trayWatcherAnswer([this](const QDBusMessage& call) {
            if (call.member() == "RegisterStatusNotifierItem") {
                const std::lock_guard lock(m_mutex);
                m_iconConnection = call.service();
                ++m_registrations;
            }
            return m_answersRegistration ? call.createReply() : QDBusMessage();
        });
    support::BusService m_watcher{"org.kde.StatusNotifierWatcher",
                                  [this](const QDBusMessage& call) {
                                      std::this_thread::sleep_for(m_answerDelay.load());
                                      return m_answersLeft-- > 0 ? m_answer(call) : QDBusMessage();
                                  },
                                  QDBusConnection::SessionBus, "/StatusNotifierWatcher"};
};

TEST_F(TrayTest, aBusPausedMidRunHoldsUpNoChangeOfTheTrayIconAndTheIconComesOnceItAnswers)
{
    start();
    auto& settings = *m_main->settingsViewModel();
    ASSERT_TRUE(support::waitUntil([&] { return settings.systemTrayAvailable(); }));
    settings.setSystemTrayIconVisible(true);
    ASSERT_TRUE(support::waitUntil([&] { return m_registrations > 0; })) << "the icon never came";

    // Each icon that Qt shows makes a connection of its own to the bus, and waits for it.
    const pid_t bus = sessionBusDaemon();
    for (const bool visible : {false, true}) {
        const int registered = m_registrations;
        ASSERT_EQ(kill(bus, SIGSTOP), 0);
        const auto began = std::chrono::steady_clock::now();
        settings.setSystemTrayIconVisible(visible);
        const auto took = std::chrono::steady_clock::now() - began;
        ASSERT_EQ(kill(bus, SIGCONT), 0);

        EXPECT_LT(took, 1s) << "the window's thread waited for the paused bus to make the icon visible: " << visible;
        if (visible) {
            EXPECT_TRUE(support::waitUntil([&] { return m_registrations > registered; })) << "no icon came back";
        } else {
            EXPECT_TRUE(support::waitUntil([&] { return !iconConnected(); })) << "the icon did not go";
        }
    }
}

TEST_F(TrayTest, aWatcherThatNeverAnswersAnIconsRegistrationHoldsUpNeitherTheWindowNorTheEnd)
{
    m_answersRegistration = false;
    const support::TimerLateness lateness;
    start();
    auto& settings = *m_main->settingsViewModel();
    ASSERT_TRUE(support::waitUntil([&] { return settings.systemTrayAvailable(); }));
    // Each icon that Qt shows registers anew.
    for (const bool visible : {true, false, true}) {
        const int registered = m_registrations;
        settings.setSystemTrayIconVisible(visible);
        if (visible) {
            EXPECT_TRUE(support::waitUntil([&] { return m_registrations > registered; })) << "no icon was registered";
        } else {
            EXPECT_TRUE(support::waitUntil([&] { return !iconConnected(); })) << "the icon did not go";
        }
    }

    endWithinLimits(lateness);
}

TEST_F(TrayTest, aWatcherThatAnswersSlowlyHoldsUpNeitherTheWindowNorTheEndAndTheProgramGoesOnWithoutATray)
{
    // Each answer well within the deadline of a call to the bus, and each of the questions that Qt asks in a row,
    // waiting, as it makes an icon as slow.
    m_answerDelay = 2s;
    const support::QtWarnings warnings;
    const support::TimerLateness lateness;
    start();
    const auto told = [&] { return toldOfNoTray(warnings); };
    auto& settings = *m_main->settingsViewModel();
    // Either the program goes on without a tray, or it has made its icon.
    ASSERT_TRUE(support::waitUntil([&] { return told() > 0 || settings.systemTrayAvailable(); }));
    settings.setSystemTrayIconVisible(true);
    EXPECT_FALSE(settings.systemTrayAvailable());

    endWithinLimits(lateness);
    EXPECT_EQ(m_registrations, 0);
    EXPECT_EQ(told(), 1);
}

TEST_F(TrayTest, aWatcherThatFallsSilentAfterTheProgramsOwnQuestionsHoldsUpNeitherTheWindowNorTheEnd)
{
    // The program's two questions; Qt asks the same two again, and only the first of those is answered.
    m_answersLeft = 3;
    const support::QtWarnings warnings;
    const support::TimerLateness lateness;
    start();
    const auto told = [&] { return toldOfNoTray(warnings); };
    ASSERT_TRUE(support::waitUntil([&] { return told() > 0; })) << "the program did not tell that it has no tray";
    auto& settings = *m_main->settingsViewModel();
    settings.setSystemTrayIconVisible(true);
    EXPECT_FALSE(settings.systemTrayAvailable());

    endWithinLimits(lateness);
    EXPECT_EQ(m_registrations, 0);
    EXPECT_EQ(told(), 1);
}

} // namespace
