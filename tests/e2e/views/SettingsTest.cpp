#include "StoredAccount.h"
#include "ViewsTest.h"

#include <support/Wait.h>

#include <optional>

#include <QApplication>
#include <QQuickItem>
#include <QTimer>
#include <QWidget>

namespace views {
namespace {

/// Closes the next modal widget of that class once it shows, and says so in `shown`: its loop holds the caller's.
void closeOnceShown(const char* className, bool& shown)
{
    auto* const poll = new QTimer(qApp);
    poll->callOnTimeout([poll, className, &shown] {
        QWidget* const modal = QApplication::activeModalWidget();
        if (!modal || !modal->inherits(className))
            return;
        poll->deleteLater();
        poll->stop();
        shown = true;
        modal->close();
    });
    poll->start(10);
}

TEST_F(ViewsTest, EverySettingsPageOpens)
{
    showOverTheCore();
    key(Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(item("settings"));
    EXPECT_EQ(focusedName(), "outputFolder");
    // The page opens at its top, the first field's label in view.
    settle();
    QQuickItem* const pages = item("settings")->findChild<QQuickItem*>("settingsPages");
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->property("contentY").toReal(), -pages->property("topMargin").toReal());
    EXPECT_TRUE(liesInside(item("outputFolderLabel"), pages)) << "the label of the output folder is scrolled out";
    shoot("settings-general");
    // What the general page's switches say is true of this desktop and this build: where there is no tray, why the
    // program cannot stay in it, and, as no update feed is set, that no update comes.
    EXPECT_EQ(item("runInBackground")->property("description").toString(),
              "This desktop has no system tray to keep Pelmora in.");
    EXPECT_FALSE(item("runInBackground")->isEnabled());
    EXPECT_EQ(item("softwareUpdate")->property("description").toString(),
              "This build of Pelmora is offered no updates.");
    setTrayThere(true);
    EXPECT_EQ(item("runInBackground")->property("description").toString(), "");
    click("runInBackground");
    EXPECT_TRUE(support::waitUntil([&] { return settings->systemTrayIconVisible(); })) << "the switch keeps no icon";
    EXPECT_TRUE(item("runInBackground")->property("checked").toBool());
    for (const char* page : {"Authorization", "Proxy", "Notification"}) {
        click(QString("settingsTab") + page);
        shoot(QString("settings-") + QString(page).toLower());
    }
    EXPECT_EQ(item("notifyCompleted")->property("text").toString(), "Show notification when downloads are completed");
    EXPECT_EQ(item("notifyErrors")->property("text").toString(), "Show notification about download errors");
    click("notifyErrors");
    EXPECT_FALSE(settings->downloadErrorNotificationsEnabled()) << "the switch changes no setting";
    click("settingsTabAuthorization");
    EXPECT_TRUE(item("accountText")->property("text").toString().startsWith("Log in to your TikTok account"));
    // Log In opens the sign-in window, which holds the window's loop until it closes; closed, it signs nobody in.
    bool signInShown = false;
    closeOnceShown("Authentication::AuthView", signInShown);
    click("accountLogin");
    EXPECT_TRUE(support::waitUntil([&] { return signInShown; })) << "no sign-in window";
    EXPECT_EQ(main->loginViewModel()->state(), AuthState::LoggedOutState);
    key(Qt::Key_Escape);
    EXPECT_TRUE(support::waitUntil([&] { return !item("settings"); }));
}

// The account that an earlier run signed in shows on the account page, whose Log Out signs it out once confirmed.
TEST_F(ViewsTest, TheAccountPageShowsTheRestoredAccountAndLogsItOut)
{
    std::optional<StoredAccount> signedIn;
    show([&] { signedIn.emplace("me", ""); });
    key(Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(item("settings"));
    click("settingsTabAuthorization");
    EXPECT_TRUE(support::waitUntil([&] {
        return item("accountText")->property("text").toString().startsWith("Logged in as <b>\u2068me\u2069</b>.");
    })) << item("accountText")->property("text").toString().toStdString();
    EXPECT_EQ(item("accountLogin")->property("text").toString(), "Log Out");
    click("accountLogin");
    EXPECT_EQ(messageBoxText(), "You won’t be able to use some of the features.");
    closeMessageBox(Qt::Key_Return);
    EXPECT_TRUE(support::waitUntil([&] { return login->state() == AuthState::LoggedOutState; }));
    EXPECT_TRUE(item("accountText")->property("text").toString().startsWith("Log in to your TikTok account"));
}

TEST_F(ViewsTest, EachSettingsPageOpensWithTheRingOnItsFirstControlAndTabKeepsEveryControlInView)
{
    showOverTheCore();
    // The smallest room that the window gives: a screen of 1440 by 900 at 200 %.
    resizeTo({720, 450});
    key(Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(item("settings"));
    for (const char* page : {"General", "Authorization", "Proxy", "Notification"}) {
        SCOPED_TRACE(page);
        if (QString(page) != "General")
            key(Qt::Key_Tab, Qt::ControlModifier);
        settle();
        ASSERT_TRUE(item(QString("settingsTab") + page)->property("checked").toBool());
        QQuickItem* const first = view.activeFocusItem();
        ASSERT_TRUE(first && focusIsIn("settings")) << "nothing in the page has the keyboard";
        // A text field is drawn as having the keyboard whenever it has it.
        EXPECT_TRUE(first->inherits("QQuickTextInput") || first->property("ringShown").toBool() ||
                    first->property("visualFocus").toBool())
            << "no ring on " << first->objectName().toStdString();
        // A round of Tab through the page: each control it lands on is shown whole.
        QQuickItem* const area = item("settings")->findChild<QQuickItem*>("settingsPages");
        ASSERT_TRUE(area);
        for (int step = 0; step < 12; ++step) {
            key(Qt::Key_Tab);
            const QQuickItem* const focused = view.activeFocusItem();
            if (focused && focusIsIn("settingsPages")) {
                // With its ring, drawn 3 pixels around a button.
                constexpr qreal ring = 3;
                const QRectF ringed =
                    focused->mapRectToScene(focused->boundingRect()).adjusted(-ring, -ring, ring, ring);
                EXPECT_TRUE(area->mapRectToScene(area->boundingRect()).contains(ringed))
                    << focused->objectName().toStdString() << " is cut off";
            }
        }
        shoot(QString("settings-ring-") + page);
    }
    key(Qt::Key_Escape);
}

TEST_F(ViewsTest, ATabTypedRightAfterTheClickThatOpensASettingsPageGoesWhereItGoesOnceThePageHasSettled)
{
    showOverTheCore();
    key(Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(item("settings"));
    for (const char* page : {"Authorization", "Proxy", "Notification", "General"}) {
        SCOPED_TRACE(page);
        const QString tab = QString("settingsTab") + page;
        click(tab);
        key(Qt::Key_Tab);
        const QString settled = focusedName();
        click(page == std::string("General") ? "settingsTabAuthorization" : "settingsTabGeneral");

        // The click and the Tab, taken by the window before it does anything else.
        QQuickItem* const target = item(tab);
        const QPoint centre = target->mapToScene(target->boundingRect().center()).toPoint();
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, centre, view.mapToGlobal(centre), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&view, &event);
        }
        typeAhead({Qt::Key_Tab});
        ASSERT_TRUE(item(tab)->property("checked").toBool());
        EXPECT_EQ(focusedName(), settled) << "a key typed ahead was undone";
    }
    key(Qt::Key_Escape);
}

} // namespace
} // namespace views
