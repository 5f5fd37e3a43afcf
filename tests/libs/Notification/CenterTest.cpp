/*
 * Exercises the notification center through its public calls: what a push puts in each list, what
 * closes a notice, what is reported and opened, and what goes to the desktop. The tests push data
 * built by the fixture, then read back titles, the unseen count and the newest pop-up. Some of
 * them put a D-Bus service of their own in the desktop's place; its handler and the test body
 * share records under a mutex. As the desktop is asked without waiting, those tests first wait
 * until system notifications count as enabled, and then poll for the calls that must come.
 */
#include "CenterTest.h"

#include <Base/core/SettingsWriter.h>
#include <Feedback/links/UrlParams.h>

#include <support/CapturedLog.h>
#include <support/feedback/AnalyticsCollector.h>
#include <support/feedback/Browser.h>
#include <support/qt/BusService.h>

#include <QSignalSpy>
#include <QWindow>

using testing::ElementsAre;

namespace {

// The full list and the pop-ups are filled independently: a persistent notice enters the first,
// one that is not silent enters the second.
TEST_F(CenterTest, EachKindOfPushReachesItsLists)
{
    center().pushNotification(titled("lasting"));
    center().pushNotification(titled("silent"), "key", nullptr, true);
    center().pushShortTermNotification("brief");
    // Not persistent keeps it out of the full list and silent keeps it out of the pop-ups, so this
    // one lands in neither.
    Data nowhere = titled("nowhere");
    nowhere.persistent = false;
    center().pushNotification(std::move(nowhere), {}, nullptr, true);

    EXPECT_EQ(popUps(), "brief lasting");
    EXPECT_EQ(fullList(), "silent lasting");
    EXPECT_EQ(center().unseenNotificationsCount(), 2);
    // A silent push does not make its key name anything.
    EXPECT_FALSE(center().hasNotification("key"));

    // closeTriggered takes a pop-up out of its list at once, so the second newest() is "lasting",
    // after "brief" has gone. A plain close() just marks the notice as closing and leaves it in
    // its row.
    emit newest().closeTriggered();
    emit newest().closeTriggered();
    EXPECT_EQ(popUps(), "");
    EXPECT_EQ(fullList(), "silent lasting");
}

TEST_F(CenterTest, OnlyAnUnpinnedNotificationTimesOutAndThatLeavesItUnseen)
{
    const auto pushExpired = [](bool pin) -> auto&
    {
        Data data = titled("");
        data.pin = pin;
        // With no seconds to show, the time is up as soon as the event loop runs.
        data.displaySeconds = 0;
        center().pushNotification(std::move(data));
        return newest();
    };
    const auto& pinned = pushExpired(true);
    // The spy is attached after the push and still sees the closing, because the timer cannot fire
    // before the wait below runs the event loop.
    const QSignalSpy closings(&pushExpired(false), &Notification::Notification::aboutToClose);

    ASSERT_TRUE(support::waitUntil([&] { return closings.size() == 1; }));
    EXPECT_EQ(closings[0][0], "TimerEnd");
    EXPECT_FALSE(pinned.isClosing());
    // Running out of time does not count as having been seen, so both notices remain in the count.
    EXPECT_EQ(center().unseenNotificationsCount(), 2);
}

TEST_F(CenterTest, AKeyNamesTheLatestNotificationUntilThatCloses)
{
    auto owner = std::make_unique<QObject>();
    center().pushNotification(titled("older"), "key", owner.get());
    const auto& older = newest();
    // The key moves to this notice, while the older one stays tied to its owner.
    center().pushNotification(titled("newer"), "key");

    // The owner's end closes the older notice without touching the key, which by now names the
    // newer one.
    owner.reset();
    EXPECT_TRUE(older.isClosing());
    EXPECT_TRUE(center().hasNotification("key"));
    center().closeNotification("key");
    EXPECT_TRUE(newest().isClosing());
    EXPECT_FALSE(center().hasNotification("key"));

    center().pushNotification(titled("cleared"), "key");
    center().clearNotifications();
    center().closeNotification("key");
    EXPECT_TRUE(center().hasNotification("key"));
}

TEST_F(CenterTest, ButtonsAndPicturesRunAndAreReported)
{
    support::AnalyticsCollector collector;
    int clicks = 0;
    Data data = titled("");
    data.analyticsId = "id";
    data.firstAction = button("Stay", clicks, false);
    data.secondAction = button("Close", clicks, true);
    // Two thumbnails hold this same action, so a click on either has to be reported once.
    const std::shared_ptr<Notification::Action> shared = button("", clicks, false);
    data.thumbnails = {{"", "", button("", clicks, false)}, {"", "", shared}, {"", "", shared}};
    center().pushNotification(std::move(data));

    newest().firstAction()->action()->trigger();
    // Position 2 shares its action with position 1, counted from 0, and the report names the first
    // of them: thumbnail-1.
    newest().thumbnails()[2].action()->trigger();
    EXPECT_FALSE(newest().isClosing());
    newest().secondAction()->action()->trigger();
    // The second button has already closed the notice; a further close is reported too, with its
    // own reason, hence two Close events at the end.
    newest().close();

    // One click each from the first button, the shared thumbnail and the second button.
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(center().unseenNotificationsCount(), 0);
    EXPECT_THAT(collector.takeEvents(),
                ElementsAre("Notification/Show/id|pinned", "Notification/Triggered/id|button-1",
                            "Notification/Triggered/id|thumbnail-1", "Notification/Triggered/id|button-2",
                            "Notification/Close/id|ActionTriggered", "Notification/Close/id|CloseClicked"));
}

// The click runs inside an action that belongs to the notice being cleared, so the center must
// keep both usable until the trigger has returned.
TEST_F(CenterTest, AButtonMayClearItsOwnNotification)
{
    Data data = titled("doomed");
    // The last argument is a function here instead of a plain bool. Its true asks for the close of
    // a notice that the callback has just cleared.
    data.firstAction = std::make_unique<Notification::Action>(
        "Clear", [] { center().clearNotifications(); }, [] { return true; });
    center().pushNotification(std::move(data));
    newest().firstAction()->action()->trigger();
    EXPECT_EQ(fullList(), "");
}

TEST_F(CenterTest, AMessageShowsOnceAndOpensOnlyAHarmlessLink)
{
    const support::Browser browser;
    // These values come back in the opened link: "p" as source and utm_source, "de" as
    // redirect-locale.
    Feedback::UrlParams::create("p", "de", "");
    for (const QString link : {"file:///bin/sh", "http://one.test/", "https://one.test/"}) {
        Feedback::Message message;
        // The id decides whether a message is new. The link serves as id, so the three messages
        // differ while the second push of each is dropped.
        message.id = link;
        message.title = "news";
        message.actions = {{"Open", link}};
        center().pushMessage(message);
        center().pushMessage(message);
        newest().firstAction()->action()->trigger();
    }

    EXPECT_EQ(fullList(), "news news news");
    EXPECT_THAT(browser.opened(),
                ElementsAre("https://one.test/?source=p&utm_source=p&utm_medium=from_product&redirect-locale=de"));
}

TEST_F(CenterTest, TheDesktopIsToldInPlainTextWhileNoWindowHasTheFocus)
{
    std::mutex mutex;
    QStringList toasts;
    const support::BusService desktop("org.freedesktop.Notifications", [&](const QDBusMessage& call) {
        const std::lock_guard lock(mutex);
        // Arguments 3 and 4 of Notify are the summary and the body of the toast.
        if (call.member() == "Notify")
            toasts << call.arguments()[3].toString() + "/" + call.arguments()[4].toString();
        // Notify must be answered with an unsigned id, hence 1u.
        return call.createReply(1u);
    });
    // The desktop is asked without waiting, and its service is used by default once it has answered.
    ASSERT_TRUE(support::waitUntil([] { return center().systemNotificationsEnabled(); }));

    center().pushNotification(titled("silent"), {}, nullptr, true);
    {
        // The window lives just for this block; once it is destroyed, no window has the focus and
        // later notices may go to the desktop again.
        QWindow window;
        window.show();
        ASSERT_TRUE(support::waitUntil([] { return QGuiApplication::focusWindow(); }));
        center().pushNotification(titled("in the window"));
    }
    center().setSystemNotificationsEnabled(false);
    center().pushNotification(titled("switched off"));
    center().setSystemNotificationsEnabled(true);
    // Tags are dropped and entities decoded for the desktop: the title arrives as "Tom & Ann", the
    // text as "done".
    Data data = titled("<b>Tom</b> &amp; Ann");
    data.description = "<i>done</i>";
    center().pushNotification(std::move(data));
    // Whatever a caller names in a notice stays on its line, in the window and on the desktop.
    data = titled(QString("Folder\r\nforged\x1b]0;T\x07") + QChar(0) + "\u202e" + "end");
    data.description = "<i>one\ntwo</i>\u2028three";
    center().pushNotification(std::move(data));
    // CR LF becomes one blank; the escape, bell, null and text-direction characters vanish, while
    // the printable "]0;T" between them stays.
    EXPECT_EQ(newest().title(), "Folder forged]0;Tend");

    // Calls arrive in the order they were made, so a toast wrongly sent for one of the first three
    // notices would stand in front and spoil the comparison.
    ASSERT_TRUE(support::waitUntil([&] {
        const std::lock_guard lock(mutex);
        return toasts.size() == 2;
    }));
    EXPECT_EQ(toasts.join(';'), "Tom & Ann/done;Folder forged]0;Tend/one two three");
}

/// The desktop's notification service, which numbers its toasts from 1 and notes which it was asked to withdraw.
class DesktopNotifications
{
public:
    std::vector<uint> withdrawn() const
    {
        const std::lock_guard lock(m_mutex);
        return m_withdrawn;
    }

    uint shownCount() const
    {
        const std::lock_guard lock(m_mutex);
        return m_shown;
    }

private:
    // Counts each Notify and returns the count as the toast's id, so that the ids noted by
    // CloseNotification can be matched to the notices. Other calls get an empty reply.
    QDBusMessage answer(const QDBusMessage& call)
    {
        const std::lock_guard lock(m_mutex);
        if (call.member() == "Notify")
            return call.createReply(++m_shown);
        if (call.member() == "CloseNotification")
            m_withdrawn.push_back(call.arguments().value(0).toUInt());
        return call.createReply();
    }

    mutable std::mutex m_mutex;
    uint m_shown = 0;
    std::vector<uint> m_withdrawn;
    // Declared last, so that it starts after the mutex and the records its handler uses, and is
    // gone before they are destroyed.
    support::BusService m_service{"org.freedesktop.Notifications",
                                  [this](const QDBusMessage& call) { return answer(call); }};
};

/// How a notice on show on the desktop ends in the window.
struct Ending
{
    // Shown in failures, and it also steers the test: a name ending in "answered" skips the wait
    // for the desktop's answer.
    const char* name;
    // Gets the owner itself, so that an ending can destroy it.
    std::function<void(std::unique_ptr<QObject>& owner)> end;
    /// Whether its toast is to leave the desktop: a notice whose owner takes it back tells what is no longer so.
    bool withdrawn;
};

TEST_F(CenterTest, ANoticeThatItsOwnerTakesBackLeavesTheDesktopToo)
{
    const DesktopNotifications desktop;
    ASSERT_TRUE(support::waitUntil([] { return center().systemNotificationsEnabled(); }));
    const auto closeByKey = [](auto&) { center().closeNotification("key"); };
    const Ending endings[] = {
        {"closed by its key", closeByKey, true},
        {"closed by its key before the desktop answered", closeByKey, true},
        {"its owner gone", [](std::unique_ptr<QObject>& owner) { owner.reset(); }, true},
        {"closed by its key once the list was cleared",
         [](auto&) {
             center().clearNotifications(false);
             center().closeNotification("key");
         },
         true},
        {"its time ended", [](auto&) { newest().close(Notification::CloseReason::timerEnd); }, false},
        {"closed by the user", [](auto&) { newest().close(); }, false},
        {"closed by its key at last", closeByKey, true},
    };
    // The desktop numbers the toasts in the order of their calls, which is the order of the notices.
    uint toast = 0;
    // Each round ends one notice under the same key and owner pattern, so toast n belongs to entry
    // n of the table, counted from 1.
    for (const Ending& ending : endings) {
        auto owner = std::make_unique<QObject>();
        center().pushNotification(titled(ending.name), "key", owner.get());
        ++toast;
        if (!QString(ending.name).endsWith("answered")) {
            ASSERT_TRUE(support::waitUntil([&] { return desktop.shownCount() == toast; })) << ending.name;
        }
        ending.end(owner);
        // Empties the list for the next round. This must not withdraw a toast by itself, or the
        // endings expected to leave theirs would fail.
        center().clearNotifications(false);
    }
    // The withdrawals need not reach the desktop in the order they were asked for: one asked for before the desktop's
    // answer was handled goes with that answer, which may be after a later one went at once. So the wait is for as
    // many as must come; one wrongly asked for would stand in the place of one that is missing.
    const auto mustGo = std::ranges::count_if(endings, &Ending::withdrawn);
    // Five of the seven endings withdraw their toast: ids 1, 2, 3, 4 and 7.
    EXPECT_TRUE(support::waitUntil([&] { return std::ssize(desktop.withdrawn()) >= mustGo; }))
        << "toasts stay on the desktop";

    toast = 0;
    for (const Ending& ending : endings) {
        // Exactly one withdrawal is expected, so asking twice for the same toast fails as well.
        EXPECT_EQ(std::ranges::count(desktop.withdrawn(), ++toast), ending.withdrawn ? 1 : 0)
            << ending.name << (ending.withdrawn ? ": the toast stays on the desktop" : ": the toast left the desktop");
    }
}

TEST_F(CenterTest, ADesktopWithoutNotificationsOrSoundIsHarmless)
{
    const support::CapturedLog log;
    QSettings().setValue("Settings/systemNotificationsEnabled", true);
    // No test service stands on the bus here, and the call has no effect: the getter still answers
    // true.
    center().setSystemNotificationsEnabled(false);
    EXPECT_TRUE(center().systemNotificationsEnabled());

    center().setSoundFile("missing.mp3");
    center().setNotificationSoundEnabled(true);
    center().pushNotification(titled("shown"));

    EXPECT_EQ(popUps(), "shown");
    // Settings are written in the background, so a fresh QSettings may be read after this wait and
    // not before.
    Base::SettingsWriter::waitForWrites();
    EXPECT_TRUE(QSettings().value("Settings/notificationSoundEnabled").toBool());
    // The missing sound comes to light after the push has returned, and it costs a log line, not
    // the pop-up.
    EXPECT_TRUE(support::waitUntil([&] { return log.count("Resources/audio/missing.mp3") > 0; })) << log.text();
}

} // namespace
