/*
 * Tests desktop toasts over D-Bus and the placing of windows. The toast tests talk either to an
 * in-process service that records its calls or to support::NotificationDaemon. They wait until a
 * service is available, since a toast sent earlier is dropped, and two of them run the event loop
 * to its end to see what is withdrawn. The placement test works with fixed pixel numbers on a 1440
 * by 900 screen.
 */
#include <Gui/system/Placement.h>
#include <Gui/system/Screen.h>
#include <Gui/system/SystemNotificationCenter.h>
#include <support/Files.h>
#include <support/NotificationDaemon.h>
#include <support/Process.h>
#include <support/Wait.h>
#include <support/qt/BusService.h>
#include <support/qt/Printers.h>

#include <QDBusArgument>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gmock/gmock.h>

#include <mutex>

namespace {

using Gui::SystemNotificationCenter;

/// The desktop's notification service. It numbers the toasts from 1.
class NotificationService
{
public:
    QList<QDBusMessage> calls() const
    {
        const std::lock_guard lock(m_mutex);
        return m_calls;
    }

    void announce(const QString& signal, const QVariantList& arguments)
    {
        QDBusMessage message = QDBusMessage::createSignal("/org/freedesktop/Notifications", name, signal);
        message.setArguments(arguments);
        QDBusConnection(name).send(message);
    }

private:
    static constexpr char name[] = "org.freedesktop.Notifications";

    QDBusMessage answer(const QDBusMessage& call)
    {
        const std::lock_guard lock(m_mutex);
        // Recorded before the reply is made, so the size already counts this call: the first
        // Notify is answered with 1, the third in a row with 3. Other calls count too and would
        // push later numbers up.
        m_calls << call;
        return call.member() == "Notify" ? call.createReply(static_cast<uint>(m_calls.size())) : call.createReply();
    }

    mutable std::mutex m_mutex;
    QList<QDBusMessage> m_calls;
    // Declared last, so it is built after the mutex and the list that its handler uses, and is
    // destroyed before them.
    support::BusService m_service{name, [this](const QDBusMessage& call) { return answer(call); }};
};

QPixmap picture()
{
    QPixmap pixmap(12, 8);
    pixmap.fill();
    return pixmap;
}

TEST(SystemNotifications, AreDroppedUntilThereIsAServiceAndThenReachIt)
{
    EXPECT_FALSE(SystemNotificationCenter::isAvailable());
    SystemNotificationCenter::deliver({.title = "Lost", .image = picture()});
    EXPECT_THAT(support::listFiles(QDir::tempPath().toStdString()), testing::IsEmpty());

    NotificationService service;
    // The desktop is asked without waiting for it, and tells when a service comes.
    ASSERT_TRUE(support::waitUntil([] { return SystemNotificationCenter::isAvailable(); }));
    SystemNotificationCenter::deliver({.title = "A & B", .subtitle = "Saved", .text = "<b>&", .image = picture()});
    ASSERT_TRUE(support::waitUntil([&] { return service.calls().size() == 1; }));

    const QDBusMessage call = service.calls().first();
    // In order: application name, number of the toast to replace, icon, summary, body, actions,
    // hints and timeout. The checks below read places 0, 3, 4 and 6.
    ASSERT_EQ(call.signature(), "susssasa{sv}i");
    EXPECT_EQ(call.arguments()[0], QVariant("Pelmora"));
    EXPECT_EQ(call.arguments()[3], QVariant("A & B"));
    // The body may hold markup, so the text is escaped, while the summary above keeps its plain
    // ampersand.
    EXPECT_EQ(call.arguments()[4], QVariant("Saved\n&lt;b&gt;&amp;"));
    const QUrl image = qdbus_cast<QVariantMap>(call.arguments()[6])["image-path"].toUrl();
    EXPECT_EQ(QImage(image.toLocalFile()).size(), QSize(12, 8));
}

TEST(SystemNotifications, ReachTheDesktopsDaemonAndAreWithdrawnAtTheEnd)
{
    const support::NotificationDaemon daemon;
    ASSERT_TRUE(support::waitUntil([] { return SystemNotificationCenter::isAvailable(); }));

    SystemNotificationCenter::deliver({.title = "Grüße & more", .subtitle = "Saved", .text = "<b>&"});
    SystemNotificationCenter::deliver({.title = "Pictured", .image = picture()});
    const std::string first = "Pelmora|Grüße & more|Saved\n&lt;b&gt;&amp;|";
    const std::string second = "Pelmora|Pictured||file://" + QDir::tempPath().toStdString();
    const auto hasShown = [&](const std::string& toast) { return daemon.shown().find(toast) != std::string::npos; };
    EXPECT_TRUE(support::waitUntil([&] { return hasShown(first) && hasShown(second); }))
        << daemon.shown() << daemon.errors();

    ASSERT_EQ(support::NotificationDaemon::displayed(), 2);
    // The exit is queued, so exec() starts, handles it and returns: that is the end of a run, at
    // which the toasts must go.
    QTimer::singleShot(0, [] { QCoreApplication::exit(); });
    QCoreApplication::exec();
    EXPECT_TRUE(support::waitUntil([] { return support::NotificationDaemon::displayed() == 0; }));
}

TEST(SystemNotifications, ReportOwnClicksAndAreWithdrawnAtTheEnd)
{
    NotificationService service;
    QSignalSpy clicks(SystemNotificationCenter::instance(), &SystemNotificationCenter::notificationActivated);
    ASSERT_TRUE(support::waitUntil([] { return SystemNotificationCenter::isAvailable(); }));
    for (const char* title : {"Dismissed", "Clicked", "Unseen"})
        SystemNotificationCenter::deliver({.title = title});
    ASSERT_TRUE(support::waitUntil([&] { return service.calls().size() == 3; }));

    // Toast 1 is closed by the desktop, 99 is a number that was not handed out here, and 2 is
    // clicked. As signals arrive in order, the unknown number has been handled by the time the
    // click on 2 is seen.
    service.announce("NotificationClosed", {1u, 2u});
    service.announce("ActionInvoked", {99u, "default"});
    service.announce("ActionInvoked", {2u, "default"});
    ASSERT_TRUE(support::waitUntil([&] { return !clicks.isEmpty(); }));

    QTimer::singleShot(0, [] { QCoreApplication::exit(); });
    QCoreApplication::exec();
    // Three Notify calls and two withdrawals make five. Skipping the first three leaves the
    // numbers 2 and 3: toast 1 is already closed, while a clicked one is still withdrawn.
    ASSERT_TRUE(support::waitUntil([&] { return service.calls().size() >= 5; }));
    EXPECT_EQ(clicks.size(), 1);
    std::vector<uint> withdrawn;
    for (const QDBusMessage& call : service.calls().mid(3))
        withdrawn.push_back(call.arguments()[0].toUInt());
    EXPECT_THAT(withdrawn, testing::UnorderedElementsAre(2, 3));
}

TEST(Placement, CentresOverTheWorkingWindowOrTheScreen)
{
    EXPECT_EQ(Gui::Screen().geometry(), QRect(0, 0, 1440, 900));

    QWidget box;
    box.setGeometry(10, 10, 100, 60);
    EXPECT_FALSE(Gui::centerWidget(&box, false));
    Gui::centerOnPrimaryScreen(&box, false);
    EXPECT_EQ(box.pos(), QPoint(10, 10));
    box.move(1400, 10);
    Gui::centerOnPrimaryScreen(&box, false);
    // At x 1400 the box, 100 wide, would reach past 1440, so it is moved: (1440 - 100) / 2 = 670
    // and (900 - 60) / 2 = 420. At (10, 10) it fitted and was left alone.
    EXPECT_EQ(box.pos(), QPoint(670, 420));

    QWindow window;
    window.setGeometry(100, 100, 400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 60'000));
    EXPECT_TRUE(Gui::centerWidget(&box, false));
    EXPECT_EQ(box.pos(), window.frameGeometry().center() - QPoint(50, 30));
}

} // namespace
