#include <Platform/TrayIcon.h>
#include <support/Process.h>
#include <support/Wait.h>
#include <support/qt/BusService.h>
#include <support/qt/TimerLateness.h>
#include <support/qt/TrayPanel.h>

#include <QMenu>
#include <QWindow>

#include <atomic>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;

namespace {

/// A tray's watcher that takes each icon after `delay`, as a loaded desktop does.
class Watcher
{
public:
    explicit Watcher(std::chrono::milliseconds delay) : m_delay(delay) {}

    /// The name of the icon registered last; empty before.
    QString icon()
    {
        const std::lock_guard lock(m_mutex);
        return m_icon;
    }

private:
    std::chrono::milliseconds m_delay;
    std::mutex m_mutex;
    QString m_icon;
    const support::BusService m_service{"org.kde.StatusNotifierWatcher",
                                        [this](const QDBusMessage& call) {
                                            std::this_thread::sleep_for(m_delay);
                                            if (call.member() == "RegisterStatusNotifierItem") {
                                                const std::lock_guard lock(m_mutex);
                                                m_icon = call.arguments().value(0).toString();
                                            }
                                            return call.createReply();
                                        },
                                        QDBusConnection::SessionBus, "/StatusNotifierWatcher"};
};

TEST(TrayIcon, thePanelReadsTheIconAndItsMenuAsTheyStandAndItsClicksComeBackWhileTheWatcherIsSlow)
{
    Watcher watcher(2s);
    const support::TrayPanel panel;
    QMenu menu;
    QAction* open = menu.addAction("&Open my_files");
    menu.addSeparator();
    menu.addAction("Save && quit")->setEnabled(false);
    Platform::TrayIcon icon(menu);
    icon.setToolTip("Pelmora");
    icon.setIcon(QIcon(":/image/tray-monochrome-color-16.png"));
    int shownChanges = 0;
    QObject::connect(&icon, &Platform::TrayIcon::shownChanged, [&] { ++shownChanges; });
    const support::TimerLateness lateness;
    icon.setVisible(true);
    ASSERT_TRUE(support::waitUntil([&] { return icon.isShown(); })) << "the watcher never took the icon";
    const QString name = watcher.icon();
    ASSERT_FALSE(name.isEmpty());

    // A change is read at once, however slow the watcher.
    icon.setToolTip("Pelmora: 3 downloads");
    EXPECT_EQ(panel.toolTip(name), "Pelmora: 3 downloads");
    EXPECT_EQ(panel.property(name, "Menu").value<QDBusObjectPath>().path(), "/MenuBar");

    // Qt's mnemonic marks become the panel's, and the panel's own mark is doubled.
    const auto entries = panel.menu(name);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].properties, (QVariantMap{{"label", "_Open my__files"}}));
    EXPECT_EQ(entries[1].properties, (QVariantMap{{"type", "separator"}}));
    EXPECT_EQ(entries[2].properties, (QVariantMap{{"label", "Save & quit"}, {"enabled", false}}));
    // An entry added later is seen at the next reading.
    menu.addAction("Help");
    ASSERT_TRUE(support::waitUntil([&] { return panel.menu(name).size() == 4; }));

    int clicks = 0;
    QObject::connect(open, &QAction::triggered, [&] { ++clicks; });
    std::vector<QSystemTrayIcon::ActivationReason> activations;
    QObject::connect(&icon, &Platform::TrayIcon::activated,
                     [&](QSystemTrayIcon::ActivationReason reason) { activations.push_back(reason); });
    EXPECT_EQ(panel.click(name, entries[0].id).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(panel.click(name, 99).errorName(), "org.freedesktop.DBus.Error.InvalidArgs");
    panel.ask(name, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate", {10, 10});
    EXPECT_TRUE(support::waitUntil([&] { return clicks == 1 && activations.size() == 1; }));
    EXPECT_EQ(activations, std::vector{QSystemTrayIcon::Trigger});

    icon.setVisible(false);
    EXPECT_FALSE(icon.isShown());
    EXPECT_EQ(shownChanges, 2);
    EXPECT_LT(lateness.longest(), 1s) << "the icon's thread stalled for " << lateness.longestSeconds() << " s";
}

// Qt's menu of an icon in the X tray belongs to no window whose shortcuts act: the shortcut that an entry shows acts
// all the same while the menu is open, as on a menu of the window.
TEST(TrayIcon, anEntrysShortcutActsWhileTheMenuIsOpen)
{
    QMenu menu;
    menu.addAction("Open");
    QAction* quit = menu.addAction("Quit", QKeySequence::Quit);
    const Platform::TrayIcon icon(menu);
    int quits = 0;
    QObject::connect(quit, &QAction::triggered, [&] { ++quits; });
    // As Qt's icon opens it, where the pointer is.
    menu.popup({20, 20});
    ASSERT_TRUE(support::waitUntil([&] { return menu.windowHandle() && menu.windowHandle()->isExposed(); }));

    support::run({"xdotool", "key", "--clearmodifiers", "ctrl+q"});
    EXPECT_TRUE(support::waitUntil([&] { return quits == 1; })) << "Ctrl+Q did nothing";
    EXPECT_FALSE(menu.isVisible());
}

} // namespace
