#include "MainFixture.h"

#include <support/Process.h>
#include <support/SystemTray.h>
#include <support/qt/BusService.h>
#include <support/qt/TimerLateness.h>
#include <support/qt/TrayPanel.h>
#include <support/qt/TrayWatcherAnswer.h>

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QMenu>
#include <QSignalSpy>

#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <limits>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;
using namespace test;

class TrayTest : public MainFixture
{
protected:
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

    /// The name under which the last icon was registered with the watcher.
    QString iconName()
    {
        const std::lock_guard lock(m_mutex);
        return m_iconName;
    }

    /// Whether the last icon registered is still on the bus under its name.
    bool iconOnTheBus() { return QDBusConnection::sessionBus().interface()->isServiceRegistered(iconName()).value(); }

    /// The tray's menu, as the program made it.
    static QMenu& trayMenu()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(widget); menu && !menu->actions().empty())
                return *menu;
        throw std::runtime_error("the program made no tray menu");
    }

    /// The number by which the panel clicks the menu's entry labelled `label`.
    int menuEntry(const QString& label)
    {
        for (const auto& [id, properties] : m_panel.menu(iconName()))
            if (properties.value("label").toString() == label)
                return id;
        ADD_FAILURE() << "the menu has no entry " << label.toStdString();
        return -1;
    }

    /// Walks what a user does with the icon while the watcher answers as it now does: hides it, shows it again, has
    /// its picture drawn anew and clicks its menu's Open, as the panel sends it.
    void walkTheIcon(AppUtils::Qml::SettingsWithTrayViewModel& settings)
    {
        settings.setSystemTrayIconVisible(false);
        EXPECT_TRUE(support::waitUntil([&] { return !iconOnTheBus(); })) << "the icon did not go";
        const int registered = m_registrations;
        settings.setSystemTrayIconVisible(true);
        EXPECT_TRUE(support::waitUntil([&] { return m_registrations > registered; })) << "no icon came back";
        EXPECT_TRUE(QMetaObject::invokeMethod(&settings, "updateTrayIcon"));

        QSignalSpy opened(trayMenu().actions().value(0), &QAction::triggered);
        EXPECT_EQ(m_panel.click(iconName(), menuEntry("Open Pelmora")).type(), QDBusMessage::ReplyMessage);
        EXPECT_TRUE(support::waitUntil([&] { return !opened.empty(); })) << "the click did not reach Open";
    }

    const support::TrayPanel m_panel;
    std::mutex m_mutex;
    QString m_iconName;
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
                m_iconName = call.arguments().value(0).toString();
                ++m_registrations;
            }
            return m_answersRegistration ? call.createReply() : QDBusMessage();
        });
    void startWatcher()
    {
        m_watcher.emplace(
            "org.kde.StatusNotifierWatcher",
            [this](const QDBusMessage& call) {
                std::this_thread::sleep_for(m_answerDelay.load());
                const QDBusMessage answer = m_answer(call);
                return m_answersLeft-- > 0 ? answer : QDBusMessage();
            },
            QDBusConnection::SessionBus, "/StatusNotifierWatcher");
    }

    TrayTest() { startWatcher(); }

    std::optional<support::BusService> m_watcher;
};

TEST_F(TrayTest, aBusPausedMidRunHoldsUpNoChangeOfTheTrayIconAndTheIconComesOnceItAnswers)
{
    start();
    auto& settings = *m_main->settingsViewModel();
    ASSERT_TRUE(support::waitUntil([&] { return settings.systemTrayAvailable(); }));
    settings.setSystemTrayIconVisible(true);
    ASSERT_TRUE(support::waitUntil([&] { return m_registrations > 0; })) << "the icon never came";

    // The sandbox's session bus, the only bus daemon in its world of processes.
    const pid_t bus = support::processNamed("dbus-daemon");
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
            EXPECT_TRUE(support::waitUntil([&] { return !iconOnTheBus(); })) << "the icon did not go";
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
    // Each icon shown registers anew.
    for (const bool visible : {true, false, true}) {
        const int registered = m_registrations;
        settings.setSystemTrayIconVisible(visible);
        if (visible) {
            EXPECT_TRUE(support::waitUntil([&] { return m_registrations > registered; })) << "no icon was registered";
        } else {
            EXPECT_TRUE(support::waitUntil([&] { return !iconOnTheBus(); })) << "the icon did not go";
        }
    }

    endWithinLimits(lateness);
}

TEST_F(TrayTest, aWatcherThatAnswersSlowlyFromTheStartHoldsUpNeitherTheWindowNorTheEndAndTakesTheIcon)
{
    // As a loaded desktop answers.
    m_answerDelay = 2s;
    const support::TimerLateness lateness;
    start();
    auto& settings = *m_main->settingsViewModel();
    ASSERT_TRUE(support::waitUntil([&] { return settings.systemTrayAvailable(); }));
    settings.setSystemTrayIconVisible(true);
    EXPECT_TRUE(support::waitUntil([&] { return m_registrations > 0 && iconOnTheBus(); })) << "the icon never came";
    endWithinLimits(lateness);
}

TEST_F(TrayTest, aWatcherThatComesAfterTheWindowTakesTheIconAndThePanelReadsAndClicksIt)
{
    m_watcher.reset();
    QSettings().setValue("Settings/systemTrayIconVisible", true);
    start();
    auto& settings = *m_main->settingsViewModel();
    // The window goes on meanwhile, with no tray.
    const auto watcherComes = std::chrono::steady_clock::now() + 2s;
    ASSERT_TRUE(support::waitUntil([&] { return std::chrono::steady_clock::now() >= watcherComes; }));
    ASSERT_FALSE(settings.systemTrayAvailable());
    startWatcher();
    ASSERT_TRUE(support::waitUntil([&] { return settings.systemTrayAvailable(); })) << "the late watcher was not seen";
    ASSERT_TRUE(support::waitUntil([&] { return m_registrations > 0 && iconOnTheBus(); })) << "the icon never came";

    // What the panel draws: the program's name as the tooltip, its picture and its menu.
    EXPECT_EQ(m_panel.toolTip(iconName()).toStdString(), "Pelmora");
    const QDBusArgument pictures = m_panel.property(iconName(), "IconPixmap").value<QDBusArgument>();
    pictures.beginArray();
    ASSERT_FALSE(pictures.atEnd()) << "the icon has no picture";
    int width = 0, height = 0;
    QByteArray pixels;
    pictures.beginStructure();
    pictures >> width >> height >> pixels;
    EXPECT_EQ(std::pair(width, height), std::pair(16, 16));
    EXPECT_EQ(pixels.size(), 16 * 16 * 4);
    // The picture is not blank: some pixel is opaque.
    bool opaque = false;
    for (qsizetype at = 0; at < pixels.size(); at += 4)
        opaque = opaque || uchar(pixels[at]) == 0xff;
    EXPECT_TRUE(opaque);

    EXPECT_GT(menuEntry("Quit Pelmora"), menuEntry("Open Pelmora"));
    QSignalSpy opened(trayMenu().actions().value(0), &QAction::triggered);
    EXPECT_EQ(m_panel.click(iconName(), menuEntry("Open Pelmora")).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(support::waitUntil([&] { return !opened.empty(); })) << "the click did not reach Open";
}

TEST_F(TrayTest, aWatcherThatGoesLeavesTheIconToTheXTrayAndOneThatComesBackTakesItAgain)
{
    support::SystemTray xTray;
    start();
    auto& settings = *m_main->settingsViewModel();
    ASSERT_TRUE(support::waitUntil([&] { return settings.systemTrayAvailable(); }));
    settings.setSystemTrayIconVisible(true);
    ASSERT_TRUE(support::waitUntil([&] { return m_registrations > 0 && iconOnTheBus(); })) << "the icon never came";
    EXPECT_EQ(xTray.dockRequests(), 0) << "the icon stands in both trays";

    // As the panel ends, and starts again.
    m_watcher.reset();
    EXPECT_TRUE(support::waitUntil([&] { return xTray.dockRequests() > 0; })) << "the X tray was not given the icon";
    EXPECT_TRUE(support::waitUntil([&] { return !iconOnTheBus(); })) << "the icon kept its name on the bus";
    const int registered = m_registrations;
    startWatcher();
    EXPECT_TRUE(support::waitUntil([&] { return m_registrations > registered && iconOnTheBus(); }))
        << "the watcher that came back was not given the icon";
    EXPECT_TRUE(settings.systemTrayAvailable());
}

TEST_F(TrayTest, aWatcherThatTurnsSlowAfterTheStartHoldsUpNoChangeOfTheIconNorAClickOfItsMenu)
{
    start();
    auto& settings = *m_main->settingsViewModel();
    ASSERT_TRUE(support::waitUntil([&] { return settings.systemTrayAvailable(); }));
    settings.setSystemTrayIconVisible(true);
    ASSERT_TRUE(support::waitUntil([&] { return m_registrations > 0 && iconOnTheBus(); })) << "the icon never came";

    const support::TimerLateness lateness;
    m_answerDelay = 3s;
    walkTheIcon(settings);
    endWithinLimits(lateness);
}

TEST_F(TrayTest, aWatcherThatFallsSilentAfterTheStartHoldsUpNoChangeOfTheIconNorAClickOfItsMenu)
{
    start();
    auto& settings = *m_main->settingsViewModel();
    ASSERT_TRUE(support::waitUntil([&] { return settings.systemTrayAvailable(); }));
    settings.setSystemTrayIconVisible(true);
    ASSERT_TRUE(support::waitUntil([&] { return m_registrations > 0 && iconOnTheBus(); })) << "the icon never came";

    const support::TimerLateness lateness;
    m_answersLeft = 0;
    walkTheIcon(settings);
    endWithinLimits(lateness);
}

} // namespace
