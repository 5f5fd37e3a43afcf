#include "StoredAccount.h"
#include "ViewsTest.h"

#include <Feedback/links/Links.h>
#include <Notification/Center.h>

#include <support/Wait.h>
#include <support/feedback/Browser.h>
#include <support/feedback/NamedLinks.h>

#include <algorithm>
#include <functional>
#include <optional>

#include <QDate>
#include <QDir>
#include <QQmlProperty>
#include <QQuickItem>
#include <QTest>

namespace views {
namespace {

TEST_F(ViewsTest, APanelOpensWithTheKeyboardInItAndEscapeGivesItBackToItsButton)
{
    show();
    stage("addSomeStacks");
    settle();
    Notification::Center::instance()->pushNotification({.title = "first", .description = "One"});
    settle();
    // The control panel opened by keyboard, the notifications by a click on the bell.
    for (const auto& [button, panel] : {std::pair{"controlPanelButton", "controlPanelView"},
                                        std::pair{"notificationsButton", "notificationsPanelContent"}}) {
        SCOPED_TRACE(button);
        if (QString(button) == "controlPanelButton") {
            for (int step = 0; step < 10 && !focusIsIn(button); ++step)
                key(Qt::Key_Tab);
            ASSERT_TRUE(focusIsIn(button));
            key(Qt::Key_Return);
        } else {
            click(button);
        }
        ASSERT_TRUE(item(panel));
        EXPECT_TRUE(support::waitUntil([&] { return focusIsIn(panel); }))
            << "the keyboard is with " << focusedName().toStdString();
        EXPECT_TRUE(view.activeFocusItem() && view.activeFocusItem()->property("ringShown").toBool())
            << "no ring on " << focusedName().toStdString();
        shoot(QString("panel-ring-") + button);
        key(Qt::Key_Escape);
        EXPECT_FALSE(item(panel));
        EXPECT_TRUE(focusIsIn(button)) << "the keyboard is with " << focusedName().toStdString();
    }
    Notification::Center::instance()->clearNotifications();
}

TEST_F(ViewsTest, EachDialogAndPanelFitsTheWindowAtTheSmallestSizesItIsGiven)
{
    show();
    stage("addSomeStacks");
    settle();
    // What is shown over the window now and sticks out of it: the dialog's content and each popup's.
    const auto outside = [&] {
        QStringList found;
        const QRectF window(QPointF(), view.size());
        QList<QQuickItem*> shown;
        if (QObject* const loader = inView("dialogLoader"); loader->property("active").toBool())
            shown << loader->property("item").value<QQuickItem*>();
        for (const QObject* const popup : view.contentItem()->findChildren<QObject*>()) {
            if (popup->inherits("QQuickPopup") && popup->property("opened").toBool())
                shown << popup->property("contentItem").value<QQuickItem*>();
        }
        for (const QQuickItem* const item : shown) {
            if (!item)
                continue;
            const QRectF place = item->mapRectToScene(item->boundingRect());
            // As the notices' layer while there are none: nothing of it can stick out.
            if (place.isEmpty())
                continue;
            if (!window.contains(place))
                found << QString("%1 %2 at %3,%4 of %5x%6")
                             .arg(item->metaObject()->className(), item->objectName())
                             .arg(place.x())
                             .arg(place.y())
                             .arg(place.width())
                             .arg(place.height());
        }
        return found;
    };
    // Each opens a dialog or a panel, and Escape closes it.
    const std::vector<std::pair<QString, std::function<void()>>> openers{
        {"settings", [&] { key(Qt::Key_Comma, Qt::ControlModifier); }},
        {"options", [&] { openDownloadOptions(); }},
        // With both of its words that may appear: why Download is greyed, and why a date stays as it was.
        {"options-with-its-warnings",
         [&] {
             openDownloadOptions();
             // Feed, which has the keyboard, off: as it stays from the round before.
             if (item("optionContent0")->property("checked").toBool())
                 key(Qt::Key_Space);
             click("dateTo");
             type("soon");
             key(Qt::Key_Tab);
             ASSERT_TRUE(item("dateRefused") && item("optionsUnavailable"));
             // Where the options scroll, Tab brings Reset below into view.
             for (int stop = 0; stop < 3 && focusedName() != "optionsReset"; ++stop)
                 key(Qt::Key_Tab);
             ASSERT_EQ(focusedName(), "optionsReset");
             const QQuickItem* const options = item("advancedSubscribeSettings");
             const QQuickItem* const reset = item("optionsReset");
             EXPECT_TRUE(options->mapRectToScene(options->boundingRect())
                             .contains(reset->mapRectToScene(reset->boundingRect())));
         }},
        {"single-video", [&] { key(Qt::Key_D, Qt::ControlModifier); }},
        {"question", [&] { support::call(*inView("actions"), "removeAllSubscriptions"); }},
        {"control-panel", [&] { click("controlPanelButton"); }},
        {"notifications", [&] { click("notificationsButton"); }},
    };
    // The smallest window, and a screen of 1440 by 900 at 200 %.
    for (const QSize size : {QSize(800, 540), QSize(720, 450)}) {
        resizeTo(size);
        for (const auto& [name, open] : openers) {
            const QString place = QString("%1 at %2x%3").arg(name).arg(size.width()).arg(size.height());
            open();
            settle();
            // Joined, so that a failure shows each item's place in full.
            EXPECT_EQ(outside().join("; ").toStdString(), "") << place.toStdString();
            shoot("fits-" + QString(place).replace(' ', '-'));
            key(Qt::Key_Escape);
        }
    }
}

TEST_F(ViewsTest, SupportOpensTheSupportPage)
{
    Feedback::Links::setInstance(std::make_unique<support::NamedLinks>());
    const support::Browser browser;
    showOverTheCore();
    support::call(*inView("supportAction"), "trigger");
    EXPECT_THAT(browser.opened(), testing::ElementsAre("https://one.test/?link=supportPageUrl"));
    Feedback::Links::setInstance(nullptr);
}

TEST_F(ViewsTest, ThePanelAndTheMenuNameWhyTheAccountIsNotKnownAndOfferTheSameWayOn)
{
    using Keyring = StoredAccount::Keyring;
    struct Case
    {
        const char* name;
        /// What an earlier run left: no account, or one whose session this keyring holds.
        std::optional<Keyring> keyring;
        const char* told;
        const char* offered; // by the control panel
        const char* entry;   // of the Tools menu
    };
    // A keyring that has not answered holds every read after it until it does, so it comes last.
    const Case cases[] = {
        {"no-account", std::nullopt, "Not logged in", "Log In", "Log In..."},
        {"keyring-refused", Keyring::Refusing,
         "The keyring refused to give the session, so the account is not known. Log in to use it.", "Log In",
         "Log In..."},
        {"keyring-silent", Keyring::Silent, "The keyring did not answer, so the account is not known yet", "Retry",
         "Retry Reading the Keyring"},
    };
    // Only a silent keyring is waited for the whole bound.
    constexpr std::chrono::milliseconds silenceBound = std::chrono::milliseconds(500);
    show();
    stage("addSomeStacks");
    settle();
    std::optional<StoredAccount> account;
    for (const auto& [name, keyring, told, offered, entry] : cases) {
        account.reset();
        if (keyring)
            account.emplace("me", "", *keyring);
        startLogin(keyring == Keyring::Silent ? silenceBound : Platform::SecretStore::defaultKeyringTimeout);
        ASSERT_TRUE(support::waitUntil([&] { return !login->restoring(); })) << name;
        click("controlPanelButton");
        ASSERT_TRUE(item("controlPanelView")) << name;
        settle();
        shoot(QString("control-panel-") + name);
        EXPECT_EQ(item("controlPanelAccountState")->property("text").toString(), told) << name;
        EXPECT_EQ(item("controlPanelLogin")->property("text").toString(), offered) << name;
        key(Qt::Key_Escape);
        ASSERT_TRUE(support::waitUntil([&] { return !item("controlPanelView"); })) << name;

        key(Qt::Key_T, Qt::AltModifier);
        ASSERT_TRUE(support::waitUntil([&] { return item("toolsLoginEntry"); })) << name;
        EXPECT_EQ(item("toolsLoginEntry")->property("text").toString(), entry) << name;
        key(Qt::Key_Escape);
        ASSERT_TRUE(support::waitUntil([&] { return !item("toolsLoginEntry"); })) << name;
    }
    // Retry asks the keyring again, from the panel as from the menu, and it stays silent.
    int reads = 0;
    QObject::connect(login.get(), &Dravelin::ViewModel::Login::stateChanged,
                     [&] { reads += login->state() == AuthState::LoadState; });
    const auto readAgain = [&](int times) {
        return support::waitUntil([&] { return reads == times && !login->restoring() && login->sessionOutOfReach(); });
    };
    click("controlPanelButton");
    ASSERT_TRUE(item("controlPanelView"));
    click("controlPanelLogin");
    EXPECT_TRUE(readAgain(1)) << reads << " reads";
    key(Qt::Key_Escape);
    ASSERT_TRUE(support::waitUntil([&] { return !item("controlPanelView"); }));
    key(Qt::Key_T, Qt::AltModifier);
    ASSERT_TRUE(support::waitUntil([&] { return item("toolsLoginEntry"); }));
    click("toolsLoginEntry");
    EXPECT_TRUE(readAgain(2)) << reads << " reads";
}

TEST_F(ViewsTest, PanelsAndAboutOpen)
{
    show();
    stage("addSomeStacks");
    settle();
    click("controlPanelButton");
    EXPECT_TRUE(item("controlPanelView"));
    shoot("control-panel");
    key(Qt::Key_Escape);

    click("notificationsButton");
    EXPECT_TRUE(item("notificationsPanelContent"));
    shoot("notifications");
    key(Qt::Key_Escape);
    EXPECT_FALSE(item("notificationsPanelContent")) << "Escape leaves the notifications open";

    // From the menu bar, as a user opens it: a window of its own, which Escape closes, and which gives the keyboard
    // back to the control that had it.
    QQuickItem* const menuBar = item("menuBar");
    ASSERT_TRUE(menuBar);
    const QPointer<QQuickItem> hadTheKeyboard = view.activeFocusItem();
    QTest::mouseClick(&view, Qt::LeftButton, {}, menuBar->mapToScene(QPointF(300, 15)).toPoint());
    settle();
    QStringList shown;
    onWindow("about", [&](QQuickView& about) {
        shown << about.title();
        for (const char* name : {"aboutName", "aboutVersion", "aboutCopyright"})
            shown << QQmlProperty::read(about.rootObject()->findChild<QQuickItem*>(name), "text").toString();
        shown << (about.activeFocusItem() ? about.activeFocusItem()->objectName() : QString());
        if (const QString folder = qEnvironmentVariable("PELMORA_SCREENSHOTS"); !folder.isEmpty())
            about.grabWindow().save(QDir(folder).filePath("about.png"));
        QTest::keyClick(&about, Qt::Key_Escape);
        // Closed by hand where Escape did not close it, so that the test fails instead of waiting for ever.
        if (!QTest::qWaitFor([&] { return !about.isVisible(); }, static_cast<int>(support::patience.count()))) {
            ADD_FAILURE() << "Escape leaves About open";
            about.close();
        }
    });
    click("aboutEntry");
    EXPECT_TRUE(support::waitUntil([&] { return !shown.isEmpty() && view.isActive(); }));
    const QString copyright = QString("© %1 pelmora").arg(QDate::currentDate().year());
    EXPECT_THAT(shown,
                testing::ElementsAre("About Pelmora", "Pelmora", "Version 26.0.0.1090", copyright, "aboutClose"));
    EXPECT_TRUE(support::waitUntil([&] {
        return hadTheKeyboard && hadTheKeyboard->activeFocusOnTab() ? view.activeFocusItem() == hadTheKeyboard
                                                                    : focusIsIn("mainScreen");
    })) << "The main window has not got the focus back";

    // A menu closed by Escape leaves its title unlit once the pointer has gone, and the bar idle: a click on
    // another title opens that menu.
    const auto litTitles = [&] {
        const QList<QQuickItem*> titles = menuBar->findChildren<QQuickItem*>();
        return std::ranges::count_if(titles, [](const QQuickItem* title) { return title->property("lit").toBool(); });
    };
    QTest::mouseClick(&view, Qt::LeftButton, {}, menuBar->mapToScene(QPointF(20, 15)).toPoint());
    settle();
    EXPECT_EQ(litTitles(), 1);
    key(Qt::Key_Escape);
    QTest::mouseMove(&view, QPoint(5, view.height() - 5));
    settle();
    EXPECT_EQ(litTitles(), 0);
    QTest::mouseClick(&view, Qt::LeftButton, {}, menuBar->mapToScene(QPointF(300, 15)).toPoint());
    settle();
    EXPECT_TRUE(item("aboutEntry"));
    key(Qt::Key_Escape);

    openDownloadOptions();
    ASSERT_TRUE(item("advancedSubscribeSettings"));
    shoot("advanced-options");
}

TEST_F(ViewsTest, NotificationsThatArriveWhileThePanelIsClosedStandApartInItWithTheirAge)
{
    showOverTheCore();
    Notification::Center& center = *Notification::Center::instance();
    center.pushNotification({.title = "first", .description = "One"});
    click("notificationsButton");
    key(Qt::Key_Escape);
    for (const char* title : {"second", "third"})
        center.pushNotification({.title = title, .description = "More"});
    settle();

    click("notificationsButton");
    QList<QQuickItem*> cards = visibleItems("notificationDelegate");
    ASSERT_EQ(cards.size(), 3);
    std::ranges::sort(cards, {}, [](const QQuickItem* card) { return card->mapToScene({}).y(); });
    for (qsizetype index = 1; index < cards.size(); ++index) {
        const QRectF above = cards[index - 1]->mapRectToScene(cards[index - 1]->boundingRect());
        EXPECT_GT(cards[index]->mapToScene({}).y(), above.bottom()) << "card " << index << " overlaps the one above";
    }
    for (QQuickItem* const card : cards) {
        const auto* const age = card->findChild<QQuickItem*>("age");
        ASSERT_TRUE(age);
        EXPECT_TRUE(age->isVisible());
        EXPECT_EQ(age->property("text").toString(), "Just now");
    }
    shoot("notifications-full");
    key(Qt::Key_Escape);
    center.clearNotifications();
}

} // namespace
} // namespace views
