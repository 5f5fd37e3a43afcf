/*
 * Loads pages of a site that the test itself serves in a real web view, and checks what the
 * wrapper reports: load results, script values, cookies and the use of proxies. The wrapper
 * answers through callbacks, and small helpers wait for these so that a test can read as a plain
 * sequence. Several tests put more than one wrapper on the same view, where the page belongs to
 * the wrapper that opened it last. The engine environment's test goes without the fixture, as it
 * prepares the environment before it makes a view.
 */
#include <corvane/webengine/EngineEnvironment.h>
#include <corvane/webengine/WebEngineView.h>
#include <corvane/webengine/WebEngineViewWrapper.h>

#include <support/Answer.h>
#include <support/EnvironmentTable.h>
#include <support/Proxies.h>
#include <support/WebRenderers.h>
#include <support/WindowProbe.h>
#include <support/qt/QtWarnings.h>
#include <support/site/StandInSite.h>

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QNetworkProxy>
#include <QTimer>

#include <sched.h>

namespace corvane::webengine {
namespace {

using namespace std::chrono_literals;
using namespace support;
using LoadResult = WebEngineViewWrapper::LoadResult;
using JavaScriptAnswer = WebEngineViewWrapper::JavaScriptAnswer;
using testing::HasSubstr;

const std::string root = site::webRoot;
/// A page longer than the view, which counts the scroll events that it gets: a list of the service loads more on them.
constexpr char longPage[] = R"(<body style="height: 10000px"><script>
scrolls = 0; addEventListener('scroll', () => ++scrolls)</script></body>)";
const std::string sessionCookie = "sessionid=s1; secure; HttpOnly; domain=.tiktok.com; path=/";

// The executor handed to the wrappers: a task runs inside the call that passes it on, on the same
// thread, with no queue in between.
void runAtOnce(const std::function<void()>& task)
{
    task();
}

// Waits for the callback and returns its value, as the two helpers below do. A test that has to
// act while an answer is still open calls the wrapper directly instead.
LoadResult open(WebEngineViewWrapper& wrapper, const std::string& url)
{
    Answer<LoadResult> result;
    wrapper.openPage(url, result);
    return result.get();
}

JavaScriptAnswer run(WebEngineViewWrapper& wrapper, const std::string& script)
{
    Answer<JavaScriptAnswer> answer;
    wrapper.runJavaScript(script, answer);
    return answer.get();
}

bool hasPage(WebEngineViewWrapper& wrapper)
{
    Answer<bool> open;
    wrapper.hasPage(open);
    return open.get();
}

class WebEngineViewTest : public testing::Test
{
protected:
    WebEngineViewTest()
    {
        // Only the paths named here get another response; the rest, such as `/@nobody`, keep the
        // site's own. Each path that begins with `/page` is a good page, so tests can vary the
        // address. Its empty icon keeps the engine from asking for a favicon, which would add a
        // request of its own.
        m_site.tamper([](const site::Request& request, site::Response& response) {
            if (request.path().starts_with("/page"))
                response = {.body = R"(<link rel="icon" href="data:,"><p>A page</p>)"};
            else if (request.path() == "/moved")
                response = site::redirectTo(root + "/page");
            else if (request.path() == "/broken")
                response = {.status = 500, .body = "<p>Broken</p>"};
            else if (request.path() == "/gone")
                response = {.status = 410, .body = "<p>Gone</p>"};
            else if (request.path() == "/long")
                response = {.body = longPage};
            else if (request.path() == "/stalls")
                response = {.body = "<p>Never ends</p>", .breakAfter = 3, .breakKind = site::Break::Stall};
        });
    }

    /// The Cookie header with which the view asks for a page.
    std::string cookiesSentTo(const std::string& host)
    {
        EXPECT_EQ(open(m_wrapper, "https://" + host + "/page"), LoadResult::Loaded);
        // Reads the newest request for `/page`, the one that the load above has just made.
        return m_site.requests("/page").back().header("cookie");
    }

    // The order matters: members go in reverse, so the wrapper ends before the view that it refers
    // to, and the site stays up until both are gone.
    site::StandInSite m_site;
    WebEngineView m_view;
    WebEngineViewWrapper m_wrapper{m_view, runAtOnce, patience};
};

TEST_F(WebEngineViewTest, TellsALoadFromARedirectAFailureAndAMissingPage)
{
    // The engine rewrites an address with other than ASCII characters into its percent-encoded
    // form, which must not pass for a redirect. 404 and 410 both mean that the page is not there,
    // while a server error or an unknown host is a failed load.
    const std::pair<std::string, LoadResult> cases[] = {
        {root, LoadResult::Loaded},
        {root + "/page/ねこ＿１", LoadResult::Loaded},
        {root + "/page/%E3%81%AD%20a", LoadResult::Loaded},
        {root + "/moved", LoadResult::Redirected},
        {root + "/@nobody", LoadResult::NotFound},
        {root + "/gone", LoadResult::NotFound},
        {root + "/broken", LoadResult::Failed},
        {"https://unknown.test/", LoadResult::Failed},
    };
    for (const auto& [url, result] : cases)
        EXPECT_EQ(open(m_wrapper, url), result) << url;
}

TEST_F(WebEngineViewTest, ThePageNeverShowsOnTheDisplayNorTakesTheKeyboardYetScrollsAsAShownOne)
{
    WindowProbe windows;
    windows.follow(getpid());
    // The second round makes sure that a later page behaves like the first.
    for (int load = 0; load < 2; ++load) {
        ASSERT_EQ(open(m_wrapper, root + "/long"), LoadResult::Loaded);
        run(m_wrapper, "scrollBy(0, 2000)");
        // Scroll events are sent as a frame is drawn, so the count may lag behind the call, and a
        // page treated as hidden would get none. The question is repeated until the count has
        // risen.
        EXPECT_TRUE(waitUntil([&] {
            const JavaScriptAnswer scrolled = run(m_wrapper, "scrolls > 0");
            return scrolled && std::any_cast<bool>(*scrolled);
        })) << "the page got no scroll event";
    }
    std::vector<std::string> seen;
    for (const WindowEvent& event : windows.events())
        seen.push_back(describe(event));
    EXPECT_THAT(seen, testing::IsEmpty());
}

TEST_F(WebEngineViewTest, ConvertsTheValuesOfScripts)
{
    using Texts = std::vector<std::string>;
    EXPECT_FALSE(run(m_wrapper, "1")) << "there is no page yet";
    ASSERT_EQ(open(m_wrapper, root + "/page"), LoadResult::Loaded);

    // The emoji takes two UTF-16 units in JavaScript and has to arrive as one character in UTF-8.
    // The empty text has to keep its place in the list.
    EXPECT_EQ(std::any_cast<Texts>(run(m_wrapper, "['ü😀', '']").value()), Texts({"ü😀", ""}));
    EXPECT_EQ(std::any_cast<Texts>(run(m_wrapper, "[]").value()), Texts());
    EXPECT_EQ(std::any_cast<std::string>(run(m_wrapper, "''").value()), "");
    EXPECT_EQ(std::any_cast<int>(run(m_wrapper, "6 * 7").value()), 42);
    // The dialog is declined by itself; otherwise the script would wait for a click that nobody
    // can make.
    EXPECT_EQ(std::any_cast<bool>(run(m_wrapper, "confirm('Nobody is there to answer')").value()), false);
    // There are two levels of nothing. A list of mixed types is an answer that holds no value,
    // whereas `undefined`, `null` and an exception give no answer at all.
    EXPECT_FALSE(run(m_wrapper, "['a', 1]").value().has_value());
    for (const char* script : {"undefined", "null", "throw 1"})
        EXPECT_FALSE(run(m_wrapper, script)) << script;
}

TEST_F(WebEngineViewTest, AnswersEvenIfThePageHangsOrIsClosed)
{
    // With a limit this short, the page that stalls and the script that loops both run into it.
    WebEngineViewWrapper impatient(m_view, runAtOnce, 200ms);
    EXPECT_EQ(open(impatient, root + "/stalls"), LoadResult::Failed);
    EXPECT_FALSE(run(impatient, "for (;;);"));

    // With a limit of one hour, whatever is answered within the test cannot come from the
    // time-out, only from the page being replaced or closed.
    WebEngineViewWrapper patient(m_view, runAtOnce, 1h);
    ASSERT_EQ(open(patient, root + "/page"), LoadResult::Loaded);
    Answer<JavaScriptAnswer> answer;
    patient.runJavaScript("for (;;);", answer);
    Answer<LoadResult> load;
    patient.openPage(root + "/stalls", load);
    // The new load ends the looping question, as the page it was asked of is gone.
    EXPECT_FALSE(answer.get());
    EXPECT_FALSE(hasPage(impatient)) << "another wrapper's page was taken for its own";
    patient.closePage();
    EXPECT_EQ(load.get(), LoadResult::Failed);
    EXPECT_FALSE(hasPage(patient));
}

TEST_F(WebEngineViewTest, ARendererThatEndsIsToldAtOnceAndTheNextLoadHasANewOne)
{
    WebEngineViewWrapper patient(m_view, runAtOnce, 1h);
    ASSERT_EQ(open(patient, root + "/page"), LoadResult::Loaded);
    Answer<JavaScriptAnswer> busy;
    patient.runJavaScript("for (;;);", busy);
    // More than zero proves that a renderer was really ended, and that the answers below come from
    // its loss.
    ASSERT_GT(support::killWebRenderers(), 0);
    EXPECT_FALSE(busy.get()) << "an open question waited for its time-out";
    EXPECT_FALSE(run(patient, "6 * 7")) << "a later question was asked of the dead page";
    EXPECT_FALSE(hasPage(patient));

    ASSERT_EQ(open(patient, root + "/page"), LoadResult::Loaded);
    EXPECT_TRUE(hasPage(patient));
    EXPECT_EQ(std::any_cast<int>(run(patient, "6 * 7").value()), 42);
}

TEST_F(WebEngineViewTest, AnAnsweredQuestionLeavesNothingWaitingForItsTimeOut)
{
    // A view is asked many questions a second; anything kept until an answer's time-out adds up.
    WebEngineViewWrapper patient(m_view, runAtOnce, 1h);
    ASSERT_EQ(open(patient, root + "/page"), LoadResult::Loaded);
    // In Qt, a single-shot timer with a callback is kept as a child of the thread's event
    // dispatcher until it fires. With a limit of one hour, one left behind shows as an additional
    // child.
    const QObject& dispatcher = *QAbstractEventDispatcher::instance();
    const auto waitingBefore = dispatcher.children().size();

    auto held = std::make_shared<int>();
    // Expires only when the last copy of `held` is gone. Each callback takes one, so a callback
    // that is kept anywhere holds the pointer alive.
    const std::weak_ptr<int> watched = held;
    for (const auto& script : {"1", "undefined", "throw 1"}) {
        Answer<bool> answered;
        patient.runJavaScript(script, [held, answered](const JavaScriptAnswer&) { answered(true); });
        answered.get();
    }
    Answer<bool> html;
    patient.toHtml([held, html](const std::optional<std::string>&) { html(true); });
    html.get();
    Answer<bool> load;
    // The test's own share moves into the last callback. Were it copied instead, the pointer could
    // never expire here.
    patient.openPage(root + "/page", [held = std::move(held), load](LoadResult) { load(true); });
    load.get();

    EXPECT_TRUE(watched.expired()) << "a callback is kept after its answer";
    EXPECT_EQ(dispatcher.children().size(), waitingBefore) << "a time-out timer is left running";
}

/// Runs the calling thread on one core only, at the least priority, so that a thread of that core which it wakes runs
/// at once, before the caller has gone on.
void yieldToTheWokenThread(int core)
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    CPU_SET(core, &cores);
    // A process id of 0 means the calling thread alone, here and in the next call.
    ASSERT_EQ(sched_setaffinity(0, sizeof(cores), &cores), 0);
    // SCHED_IDLE takes no priority but 0.
    const sched_param lowest{};
    ASSERT_EQ(sched_setscheduler(0, SCHED_IDLE, &lowest), 0);
}

TEST_F(WebEngineViewTest, AQuestionAskedFromAnotherThreadLeavesNoTimeOutBehindOnIt)
{
    // The call that carries a question to the window's thread can be done with there before the asking thread lets go
    // of it. A question that meets no page is dropped with the call, and its time-out with it: on the asking thread,
    // where Qt can neither stop nor free a timer of the window's thread, which later fires at the freed timer.
    const QtWarnings warnings;
    cpu_set_t ownCores;
    ASSERT_EQ(sched_getaffinity(0, sizeof(ownCores), &ownCores), 0);
    int core = 0;
    // Core 0 may be closed to this process, as in a container, so the first one allowed is taken.
    while (!CPU_ISSET(core, &ownCores))
        ++core;
    cpu_set_t oneCore;
    CPU_ZERO(&oneCore);
    CPU_SET(core, &oneCore);
    // Puts the window's thread on the one core that the asking thread will use too. Each question
    // then wakes it while the asker is still inside the call, and the asker, at idle priority, has
    // to give way.
    ASSERT_EQ(sched_setaffinity(0, sizeof(oneCore), &oneCore), 0);

    // The first few hundred calls meet a thread that is still busy with the earlier ones.
    constexpr int questions = 5000;
    std::atomic<int> answered = 0;
    QEventLoop loop;
    std::thread asker([&] {
        yieldToTheWokenThread(core);
        for (int question = 0; question < questions; ++question)
            m_wrapper.runJavaScript("1", [&answered](const JavaScriptAnswer&) { ++answered; });
        // Queued behind the questions, so the loop ends once the window's thread has worked
        // through what was posted to it before.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // A way out if the asker never gets that far.
    QTimer::singleShot(patience, &loop, &QEventLoop::quit);
    loop.exec();
    asker.join();
    // The cores are given back before the checks, so that the tests that follow run on all of
    // them.
    ASSERT_EQ(sched_setaffinity(0, sizeof(ownCores), &ownCores), 0);

    EXPECT_TRUE(waitUntil([&] { return answered == questions; }));
    const std::vector<std::string> seen = warnings.all();
    // Counts this one warning only; others that Qt may print do not matter here.
    EXPECT_EQ(std::ranges::count_if(seen,
                                    [](const std::string& warning) {
                                        return warning.find("Timers cannot be stopped from another thread") !=
                                               std::string::npos;
                                    }),
              0);
}

TEST_F(WebEngineViewTest, EveryLoadSeesTheHistoryReferrerAndSessionStorageOfANewPage)
{
    const auto seen = [&] {
        const JavaScriptAnswer answer = run(
            m_wrapper, "`${history.length} entries, referrer '${document.referrer}', ${sessionStorage.length} stored`");
        return answer ? std::any_cast<std::string>(*answer) : "no answer";
    };
    // A page made for the load: one entry of history, no referrer, nothing stored for the session.
    const std::string onANewPage = "1 entries, referrer '', 0 stored";
    ASSERT_EQ(open(m_wrapper, root + "/page"), LoadResult::Loaded);
    EXPECT_EQ(seen(), onANewPage);
    // Leaves a trace that a page used again would show as `1 stored` on the next load.
    run(m_wrapper, "sessionStorage.setItem('mark', 'left by the last load')");
    for (int load = 2; load <= 3; ++load) {
        ASSERT_EQ(open(m_wrapper, root + "/page"), LoadResult::Loaded);
        EXPECT_EQ(seen(), onANewPage) << "the last load's history or storage reach load " << load;
    }
}

TEST_F(WebEngineViewTest, SetsDeletesAndClearsCookies)
{
    // One call takes several cookies, one on each line. The domain with the leading dot covers the
    // subdomains too, while the one without belongs to that host alone, so `www` gets only the
    // session.
    m_wrapper.setCookie(sessionCookie + "\nhost=1; domain=tiktok.com; path=/\n");
    EXPECT_EQ(cookiesSentTo("www.tiktok.com"), "sessionid=s1");
    EXPECT_THAT(cookiesSentTo("tiktok.com"), HasSubstr("host=1"));

    m_wrapper.deleteCookie(sessionCookie);
    EXPECT_EQ(cookiesSentTo("tiktok.com"), "host=1");

    // Set before the clearing on purpose: clearing drops the cookies but has to keep the user
    // agent. The exact match below also shows that `host=1` is gone.
    m_wrapper.setUserAgent("Agent/1");
    m_wrapper.clearBrowsingData();
    m_wrapper.setCookie(sessionCookie);
    EXPECT_EQ(cookiesSentTo("tiktok.com"), "sessionid=s1");
    EXPECT_EQ(m_site.requests("/page").back().header("user-agent"), "Agent/1");
}

TEST_F(WebEngineViewTest, ALaterWrapperLearnsTheCookiesAndIsNotDisturbedByTheEarlierOne)
{
    std::set<std::string> seenByFirst;
    m_wrapper.setCookieAddedHandler([&](const Cookie& cookie) { seenByFirst.insert(cookie.parsed.name()); });
    ASSERT_EQ(open(m_wrapper, root + "/page"), LoadResult::Loaded);
    run(m_wrapper, "document.cookie = 'early=1'");
    // Cookies are reported some time after the script has run, hence the wait.
    ASSERT_TRUE(waitUntil([&] { return seenByFirst.contains("early"); }));

    std::set<std::string> seenBySecond;
    WebEngineViewWrapper second(m_view, runAtOnce, patience);
    second.setCookieAddedHandler([&](const Cookie& cookie) { seenBySecond.insert(cookie.parsed.name()); });
    ASSERT_EQ(open(second, root + "/page"), LoadResult::Loaded);
    // The second wrapper's load has taken the view over, so the first has no page left to ask.
    EXPECT_FALSE(run(m_wrapper, "1"));
    // Comes late, when the page is no longer its own, and must cut off neither the second
    // wrapper's page nor its cookie handler.
    m_wrapper.detachFromPage();

    EXPECT_TRUE(run(second, "document.cookie = 'late=1'"));
    // `early` was set before the second wrapper existed, so it has to be told of the cookies
    // already in the view as well as of new ones.
    EXPECT_TRUE(waitUntil([&] { return seenBySecond == std::set<std::string>{"early", "late"}; }));
    EXPECT_FALSE(seenByFirst.contains("late"));
}

TEST_F(WebEngineViewTest, FollowsTheApplicationProxyFromTheNextPageOnAndKeepsTheLogIn)
{
    const Tinyproxy proxy({"user", "secret"});
    // With capitals in the host, the engine does not find the password by itself.
    const auto useProxy = [&](const char* password) {
        QNetworkProxy::setApplicationProxy({QNetworkProxy::HttpProxy, "LocalHost", proxy.port(), "user", password});
    };
    m_wrapper.setCookie(sessionCookie);
    ASSERT_EQ(cookiesSentTo("www.tiktok.com"), "sessionid=s1");

    useProxy("secret");
    // The page being loaded says nothing about the way taken, so the proxy's log is asked too. The
    // cookie shows that the change of proxy kept the log-in.
    EXPECT_EQ(cookiesSentTo("www.tiktok.com"), "sessionid=s1");
    EXPECT_TRUE(waitUntil([&] {
        return proxy.log().find("connection to host \"www.tiktok.com\"") != std::string::npos;
    })) << proxy.log();

    // Starts from an empty list, so that a single request would give away that the engine went to
    // the site directly after the proxy refused it.
    m_site.forgetRequests();
    useProxy("wrong");
    EXPECT_EQ(open(m_wrapper, root + "/page"), LoadResult::Failed);
    EXPECT_TRUE(m_site.requests().empty());

    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    EXPECT_EQ(cookiesSentTo("www.tiktok.com"), "sessionid=s1");
}

TEST_F(WebEngineViewTest, UsesASocksProxyAndNeverGoesAroundOneThatRefusesIt)
{
    const Microsocks proxy;
    QNetworkProxy::setApplicationProxy({QNetworkProxy::Socks5Proxy, "127.0.0.1", proxy.port()});
    EXPECT_EQ(open(m_wrapper, root + "/page"), LoadResult::Loaded);
    // The log has the host's name and not an address, so the name was handed to the proxy to look
    // up.
    EXPECT_TRUE(waitUntil([&] { return proxy.log().find("www.tiktok.com:443") != std::string::npos; }));

    m_site.forgetRequests();
    const Microsocks guarded({"user", "secret"});
    QNetworkProxy::setApplicationProxy({QNetworkProxy::Socks5Proxy, "127.0.0.1", guarded.port(), "user", "wrong"});
    EXPECT_EQ(open(m_wrapper, root + "/page"), LoadResult::Failed);
    EXPECT_TRUE(m_site.requests().empty());
}

// The engine starts as its first page is made, on that thread, while the process's other threads may be looking up
// a host: a variable that it added would move the environment's table under them.
TEST(EngineEnvironment, TheEnginesStartAddsNoVariableToAPreparedEnvironment)
{
    // Removed first, so that a value inherited from outside cannot stand in for what the
    // preparation has to set.
    qunsetenv("force_s3tc_enable");
    prepareEnvironment();
    // Taken after the preparation, so only what the engine's start does can make a difference.
    const EnvironmentTable before = environmentTable();

    site::StandInSite site;
    WebEngineView view;
    WebEngineViewWrapper wrapper{view, runAtOnce, patience};
    ASSERT_EQ(open(wrapper, root), LoadResult::Loaded);

    // The place is compared as well as the contents: a variable that is added and removed again
    // leaves the same list, but may have moved the table.
    EXPECT_EQ(environmentTable().place, before.place) << "the environment's table moved";
    EXPECT_EQ(environmentTable().variables, before.variables) << "the engine added a variable";
}

} // namespace
} // namespace corvane::webengine
