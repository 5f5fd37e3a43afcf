#include <Authentication/AuthView.h>
#include <Authentication/PopupWindow.h>
#include <Authentication/TikTokService.h>

#include <support/Nginx.h>
#include <support/Wait.h>
#include <support/WebRenderers.h>
#include <support/WindowProbe.h>
#include <support/feedback/Browser.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <optional>

#include <unistd.h>

namespace {

using Authentication::PopupWindow;

/// A sign-in page that tries a pop-up as it loads, links to one identity provider, and has a button that opens
/// that provider, keeping its window as `opened`, and one that opens another host.
constexpr char signInPage[] = R"html(<html><body style="margin: 0">
<button style="position: fixed; left: 0; top: 0; width: 200px; height: 100px"
    onclick="opened = window.open('https://one.test/provider', 'p', 'width=300,height=300')">Provider</button>
<button style="position: fixed; left: 0; top: 150px; width: 200px; height: 100px"
    onclick="window.open('https://two.test/look-alike', 'p', 'width=300,height=300')">Other</button>
<a style="position: fixed; top: 300px" href="https://one.test/provider/start">Sign in with One</a>
<script>window.open('https://two.test/at-load', 'p1', 'width=300,height=300')</script>
</body></html>)html";

/// The sign-in windows that the program keeps off the display, as a sign-in or sign-out without the user has.
std::vector<QPointer<Authentication::AuthView>> offScreenViews()
{
    std::vector<QPointer<Authentication::AuthView>> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* view = dynamic_cast<Authentication::AuthView*>(widget); view && view->isVisible())
            found.emplace_back(view);
    }
    return found;
}

std::vector<PopupWindow*> popups()
{
    std::vector<PopupWindow*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* popup = dynamic_cast<PopupWindow*>(widget); popup && popup->isVisible())
            found.push_back(popup);
    }
    return found;
}

class AuthWebPageTest : public testing::Test
{
protected:
    AuthWebPageTest()
    {
        nginx.put("/login", signInPage);
        nginx.put("/provider", "<title>Provider</title>");
        view.resize(600, 500);
        view.show();
    }

    ~AuthWebPageTest() override
    {
        for (PopupWindow* popup : popups())
            popup->close();
    }

    /// Loads the sign-in page and waits until the page has handled its load, which it does first.
    void signIn()
    {
        QWebEnginePage* page = web()->page();
        const QSignalSpy loaded(page, &QWebEnginePage::loadFinished);
        view.logIn();
        ASSERT_TRUE(support::waitUntil([&] { return !loaded.isEmpty(); }));
        ask("0", QWebEngineScript::ApplicationWorld);
    }

    /// The sign-in page's answer to `script`, once it has handled all that it was given before.
    QVariant ask(const char* script, quint32 world = QWebEngineScript::MainWorld) const
    {
        std::optional<QVariant> answer;
        web()->page()->runJavaScript(script, world, [&](const QVariant& value) { answer = value; });
        EXPECT_TRUE(support::waitUntil([&] { return answer.has_value(); })) << "no answer to " << script;
        return answer.value_or(QVariant());
    }

    QWebEngineView* web() const { return view.findChild<QWebEngineView*>(); }

    void click(QPoint at) const
    {
        QWidget* target = web()->focusProxy();
        QTest::mouseMove(target, at);
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
    }

    const support::Nginx nginx{{.server = "location = /login { default_type text/html; }\n"
                                          "location = /provider { default_type text/html; }"}};
    const support::Browser browser{{"https", "http"}};
    QWebEngineProfile profile;
    const QSharedPointer<Authentication::TikTokService> service =
        QSharedPointer<Authentication::TikTokService>::create(&profile, "Pelmora");
    Authentication::AuthView view{service};
};

TEST_F(AuthWebPageTest, OpensAPopUpOnlyOnAClickAndOnlyForAProviderThatTheSignInPageLinksTo)
{
    signIn();
    EXPECT_TRUE(popups().empty()) << "a pop-up without a click";

    click({50, 50});
    ASSERT_TRUE(support::waitUntil([] { return !popups().empty(); }));
    QWebEngineView* provider = popups().front()->findChild<QWebEngineView*>();
    ASSERT_TRUE(support::waitUntil([&] { return provider->url() == QUrl("https://one.test/provider"); }));
    // The page opens the next one under the same name: the closed pop-up must be gone first, or the name would find
    // it while it is on its way out, as no user's next click does. Gone from the window and from the page's renderer
    // too, which learns of the close apart from the click: a click that it takes first goes to the closing pop-up.
    const QPointer<PopupWindow> closed = popups().front();
    closed->close();
    ASSERT_TRUE(support::waitUntil([&] { return closed.isNull(); }));
    ASSERT_TRUE(support::waitUntil([&] { return ask("opened.closed").toBool(); }));

    click({50, 200});
    ASSERT_TRUE(support::waitUntil([&] { return !browser.opened().empty(); }));
    EXPECT_THAT(browser.opened(), testing::ElementsAre("https://two.test/look-alike"));
    EXPECT_TRUE(popups().empty());
}

TEST_F(AuthWebPageTest, ASignInPageWhoseRendererEndsIsLoadedAgainAndThenToldAsStopped)
{
    signIn();
    QWebEnginePage* page = web()->page();
    for (int end = 1; end <= Authentication::AuthView::rendererRestarts; ++end) {
        SCOPED_TRACE(end);
        const QSignalSpy loaded(page, &QWebEnginePage::loadFinished);
        ASSERT_GT(support::killWebRenderers(), 0);
        ASSERT_TRUE(support::waitUntil([&] { return !loaded.isEmpty(); })) << "the page was not loaded again";
        EXPECT_EQ(ask("document.querySelector('a').textContent"), "Sign in with One");
    }
    // A renderer that ends each time: the window says so, and starts no further one.
    const QSignalSpy loaded(page, &QWebEnginePage::loadFinished);
    const QSignalSpy ended(page, &QWebEnginePage::renderProcessTerminated);
    ASSERT_GT(support::killWebRenderers(), 0);
    ASSERT_TRUE(support::waitUntil([&] { return !ended.isEmpty(); }));
    QLabel* status = view.findChild<QLabel*>("status");
    EXPECT_TRUE(support::waitUntil([&] { return status->text().contains("stopped working"); }))
        << status->text().toStdString();
    EXPECT_TRUE(loaded.isEmpty());
}

} // namespace

TEST(AuthViewTest, ASignInWithoutTheUserNeverShowsOnTheDisplayNorTakesTheKeyboard)
{
    support::Nginx nginx{{.server = "location = /login { default_type text/html; }"}};
    nginx.put("/login", "<p>Sign in</p>");
    QWebEngineProfile profile;
    const auto service = QSharedPointer<Authentication::TikTokService>::create(&profile, "Pelmora");
    support::WindowProbe windows;
    windows.follow(getpid());
    Authentication::AuthView::logInInvisibly(service);
    const auto views = offScreenViews();
    ASSERT_EQ(views.size(), 1U);
    // The window closes itself once its page has loaded.
    ASSERT_TRUE(support::waitUntil([&] { return views.front().isNull() || !views.front()->isVisible(); }));
    std::vector<std::string> seen;
    for (const support::WindowEvent& event : windows.events())
        seen.push_back(support::describe(event));
    EXPECT_THAT(seen, testing::IsEmpty());
}
