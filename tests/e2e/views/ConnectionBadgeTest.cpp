/*
 * Breaks the way to the service in one manner at a time and checks what the badge "connectionLost"
 * then says and offers. The first three tests replace the shared reachability check with one over
 * an HTTP context of their own, show the window, and wait until the badge has the expected words.
 * The last needs no such check, since the proxy's settings alone tell that it cannot be used. The
 * button "proxySettings" has to be there where a proxy is to blame, and missing where none is.
 */
#include "ViewsTest.h"

#include <AppUtils/proxy/ProxyViewModel.h>
#include <Base/network/NetworkReachability.h>
#include <Notification/Center.h>
#include <corvane/http/context/HttpApplicationContext.h>

#include <support/Nginx.h>
#include <support/Proxies.h>
#include <support/Wait.h>

#include <QAccessible>
#include <QQuickItem>

namespace views {
namespace {

TEST_F(ViewsTest, TheConnectionBadgeAsksForTheDateAndTimeWhereTheServiceCertificateIsRefusedForItsDates)
{
    // The plain connectivity check may well answer: the service still cannot be reached safely.
    const support::Nginx nginx({.certificate = support::CertificateKind::NotYetValid});
    corvane::http::HttpApplicationContext context(pools.getIoContext().get_executor());
    // The check is one shared instance, so the old one is released before another is made over
    // this context. Both steps come before the window is shown, which then finds the new one.
    Base::NetworkReachability::release();
    Base::NetworkReachability::create(context, QStringList{"https://127.0.0.1/"});
    showOverTheCore();
    ASSERT_TRUE(support::waitUntil([&] {
        // The badge is looked up afresh at each poll, as it may not exist yet at the first ones.
        const QQuickItem* const badge = item("connectionLost");
        return badge && badge->isVisible() && badge->property("title").toString() == "Wrong Date and Time";
    }));
    settle();
    EXPECT_EQ(item("connectionDetail")->property("text").toString(),
              "The computer's date and time look wrong. Please correct them and retry");
    // No proxy is at fault here, so the badge must not send the user to the proxy settings.
    EXPECT_FALSE(item("proxySettings"));
    shoot("clock-wrong");
}

TEST_F(ViewsTest, TheConnectionBadgeToldAProxyThatRefusesTheLoginFromALostConnection)
{
    const support::Tinyproxy proxy({.user = "user", .password = "secret"});
    corvane::http::HttpApplicationContext context(pools.getIoContext().get_executor());
    // Address, port and user match the proxy started above and only the password differs, so it is
    // the login that fails.
    context.settings()->setProxy(
        {.address = "127.0.0.1", .port = std::to_string(proxy.port()), .user = "user", .password = "wrong"});
    Base::NetworkReachability::release();
    Base::NetworkReachability::create(context, QStringList());
    show();
    const auto badgeSays = [&](const QString& title) {
        const QQuickItem* const badge = item("connectionLost");
        return badge && badge->property("title").toString() == title;
    };
    // Before there is any stack, under the main field with nothing to search through.
    ASSERT_TRUE(item("placeholder"));
    ASSERT_TRUE(support::waitUntil([&] { return badgeSays("Proxy Authentication Required"); }));
    settle();
    shoot("proxy-refused-without-stacks");

    stage("addSomeStacks");
    settle();
    // Asserted without a wait: the badge must still say so once the stacks are there.
    ASSERT_TRUE(badgeSays("Proxy Authentication Required"));
    settle();
    shoot("proxy-refused");
    click("proxySettings");
    EXPECT_TRUE(item("proxyHost")) << "the proxy page is open";
    key(Qt::Key_Escape);
    EXPECT_TRUE(support::waitUntil([&] { return !item("settings"); }));

    // Without the proxy nothing answers here: the network is down.
    context.settings()->setProxy({});
    // The click asks for a new check, now without the proxy, and the wait below covers the time it
    // takes.
    click("connectionRetry");
    ASSERT_TRUE(support::waitUntil([&] { return badgeSays("Connection Lost"); }));
    settle();
    EXPECT_FALSE(item("proxySettings"));
    shoot("connection-lost");
}

TEST_F(ViewsTest, TheConnectionBadgeBlamesAProxyThatTakesNoConnectionOrIsNoProxyAndNoNoticeHidesIt)
{
    // A web server in the proxy's place answers its tunnel request as no proxy does.
    const support::Nginx nginx;
    // The port is picked once and kept, as its case needs the same number for the proxy and in the
    // text expected of the badge.
    const std::string refusing = std::to_string(support::freePort());
    const struct
    {
        const char* what;
        std::string port;
        QString detail;
    } cases[] = {
        {"nothing listens", refusing,
         QString("The proxy 127.0.0.1:%1 takes no connection. Please check the proxy settings and retry")
             .arg(QString::fromStdString(refusing))},
        {"a web server", "80",
         "The proxy 127.0.0.1:80 broke off the connection or answered as no proxy of its type does. Please check the "
         "proxy settings and retry"},
    };
    corvane::http::HttpApplicationContext context(pools.getIoContext().get_executor());
    Base::NetworkReachability::release();
    Base::NetworkReachability::create(context, QStringList());
    show();
    stage("addSomeStacks");
    // The stacks that the proxy fails tell of it too.
    Notification::Center::instance()->pushNotification(
        {.title = "Download error", .description = "Please check your Internet connection and try again."});
    for (const auto& [what, port, detail] : cases) {
        SCOPED_TRACE(what);
        context.settings()->setProxy({.address = "127.0.0.1", .port = port});
        Base::NetworkReachability::instance()->checkNow();
        // The wait is for the second line and not for the title: the title is "Proxy Unavailable"
        // in both cases, so in the second it would already match what the first left behind.
        ASSERT_TRUE(support::waitUntil([&] {
            const QQuickItem* const badge = item("connectionLost");
            return badge && badge->isVisible() && item("connectionDetail")->property("text").toString() == detail;
        })) << item("connectionDetail")->property("text").toString().toStdString();
        settle();
        const QQuickItem* const badge = item("connectionLost");
        EXPECT_EQ(badge->property("title").toString(), "Proxy Unavailable");
        QAccessibleInterface* const told = QAccessible::queryAccessibleInterface(const_cast<QQuickItem*>(badge));
        ASSERT_TRUE(told);
        EXPECT_EQ(told->role(), QAccessible::AlertMessage);
        EXPECT_EQ(told->text(QAccessible::Description), detail) << "the second line is not told";
        ASSERT_TRUE(item("proxySettings"));
        EXPECT_TRUE(item("proxySettings")->isVisible());
        // Both rectangles are in scene coordinates, where the window's content starts at 0,0.
        EXPECT_TRUE(QRectF(QPointF(0, 0), QSizeF(view.size())).contains(badge->mapRectToScene(badge->boundingRect())))
            << "the badge sticks out of the window, past its buttons";
        QQuickItem* const popUps = item("notificationPopUps");
        // An empty rectangle intersects nothing, so without this the check below would pass with
        // no notice there at all.
        ASSERT_FALSE(popUps->childrenRect().isEmpty()) << "the notice is not shown";
        EXPECT_FALSE(
            badge->mapRectToScene(badge->boundingRect()).intersects(popUps->mapRectToScene(popUps->childrenRect())))
            << "the notice covers the badge";
        shoot(QString("proxy-%1").arg(what).replace(' ', '-'));
    }
    click("proxySettings");
    EXPECT_TRUE(item("proxyHost")) << "the proxy page is open";
    key(Qt::Key_Escape);
    EXPECT_TRUE(support::waitUntil([&] { return !item("settings"); }));
    // The notification centre is shared by the whole process, so the notice would otherwise still
    // be in it for a later test.
    Notification::Center::instance()->clearNotifications();
}

TEST_F(ViewsTest, AProxyThatCannotBeUsedIsToldWithItsReason)
{
    showOverTheCore();
    ProxyViewModel& proxy = *settings->proxySettings()->proxy();
    proxy.setProxy({.address = "proxy.example", .port = "3128", .user = "alice"});
    proxy.setEnabled(true);
    // Asserted at once: a user without a password is found out from the settings, with no wait for
    // a check.
    ASSERT_EQ(proxy.issue(), ProxyViewModel::NoPassword);
    settle();
    QQuickItem* const badge = item("connectionLost");
    ASSERT_TRUE(badge && badge->isVisible());
    EXPECT_EQ(badge->property("title").toString(), "Proxy Unavailable");
    EXPECT_EQ(badge->property("detail").toString(),
              "The proxy has a login but no password. Please enter it in the proxy settings");
}

} // namespace
} // namespace views
