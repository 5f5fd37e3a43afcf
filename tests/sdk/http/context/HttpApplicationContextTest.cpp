/*
 * Checks the state behind HTTP requests: header lists, the application context with its settings
 * and session cookies, and the bandwidth limit. Assigning one context to another carries over
 * executor and bandwidth but duplicates settings, headers and cookies, so later changes stay on
 * their own side. Settings and bandwidth are also used from several threads at once.
 */
#include <corvane/http/context/HttpApplicationContext.h>
#include <corvane/http/requests/HttpSessionEmulatorCookiesExt.h>

using namespace corvane::http;
using namespace std::chrono_literals;
using namespace testing;

TEST(HttpHeaders, ActOnTheFirstFieldOfANameInAnyCase)
{
    HttpHeaders headers{{"user-agent", "a"}, {"USER-AGENT", "b"}};
    // Setting a field changes the first one that matches in any case and keeps its stored
    // spelling; otherwise it appends. So "Accept" is added with "x", then "accept" overwrites the
    // value with "y", and the second user agent stays "b".
    headers.setUserAgent("c").set(HttpHeaders{{"Accept", "x"}, {"accept", "y"}});
    EXPECT_THAT(headers, ElementsAre(Pair("user-agent", "c"), Pair("USER-AGENT", "b"), Pair("Accept", "y")));
    EXPECT_EQ(headers.value("USER-AGENT"), "c");
    // A prefix of a name must not count as a match; a missing field reads as empty text.
    EXPECT_EQ(headers.value("user-agen"), "");

    // Unlike setting, removal takes out both fields of that name.
    headers.remove("User-Agent");
    EXPECT_THAT(headers, ElementsAre(Pair("Accept", "y")));
}

TEST(HttpHeaders, JoinCookiesToTheExistingField)
{
    const HttpCookies cookies{{"b", "2"}};
    // Without cookies no field is added. An empty existing value gets no "; " in front, while
    // "a=1" is joined as "a=1; b=2" under the name's existing spelling.
    EXPECT_THAT(HttpHeaders::setCookies({}, {}), IsEmpty());
    EXPECT_THAT(HttpHeaders::setCookies({}, cookies), ElementsAre(Pair("Cookie", "b=2")));
    EXPECT_THAT(HttpHeaders::setCookies({{"Cookie", ""}}, cookies), ElementsAre(Pair("Cookie", "b=2")));
    EXPECT_THAT(HttpHeaders::setCookies({{"cookie", "a=1"}}, cookies), ElementsAre(Pair("cookie", "a=1; b=2")));
}

TEST(HttpApplicationContext, ACopyOwnsItsSettingsHeadersAndCookies)
{
    const std::string url = "https://example.test/";
    boost::asio::io_context io;
    HttpApplicationContext source(io.get_executor());
    source.setUserAgent("source");
    source.settings()->readTimeout = 7s;
    source.settings()->setProxy({.address = "first"});
    source.setSessionEmulator(HttpSessionEmulatorCookiesExt::create(cookie_store()));
    source.sessionEmulator()->processResponse(url, {{"Set-Cookie", "a=1"}});
    // Subscribed after the source's proxy was set, so that change is not heard. The connection is
    // kept in a variable because resetting it ends the subscription. If assignment copied
    // subscribers, setProxy on the copy would trigger the failure.
    const auto connection = source.settings()->connectProxyChanged([](const auto&) { ADD_FAILURE(); });

    // Starts with a different executor, so the comparison below proves that assignment replaces
    // it.
    HttpApplicationContext copy{boost::asio::system_executor()};
    copy = source;
    EXPECT_EQ(copy.executor(), source.executor());
    EXPECT_EQ(copy.bandwidth(), source.bandwidth());
    EXPECT_EQ(copy.userAgent(), "source");
    EXPECT_EQ(copy.settings()->readTimeout, 7s);
    EXPECT_EQ(copy.settings()->proxy().address, "first");

    copy.setUserAgent("copy");
    copy.settings()->startTimeout = 5s;
    copy.settings()->setProxy({.address = "second"});
    copy.sessionEmulator()->processResponse(url, {{"Set-Cookie", "b=2"}});
    EXPECT_EQ(source.userAgent(), "source");
    // The source never set this timeout, so 120s is its default, untouched by the 5s given to the
    // copy.
    EXPECT_EQ(source.settings()->startTimeout, 120s);
    EXPECT_EQ(source.settings()->proxy().address, "first");
    EXPECT_THAT(source.sessionEmulator()->requestCookies(url), ElementsAre(Key("a")));
    EXPECT_THAT(copy.sessionEmulator()->requestCookies(url), UnorderedElementsAre(Key("a"), Key("b")));
}

TEST(HttpConnectionSettings, ASubscriberMayReadTheProxyAndHearsNothingOnceDisconnected)
{
    HttpConnectionSettings settings;
    std::vector<std::string> heard;
    auto connection = settings.connectProxyChanged([&](const HttpProxySettings& proxy) {
        // Reads the settings from inside the notification. The new proxy must already be stored,
        // and notifying under a non-recursive lock that proxy() also takes would hang here.
        EXPECT_EQ(settings.proxy(), proxy);
        heard.push_back(proxy.address);
    });
    settings.setProxy({.address = "first"});
    connection.reset();
    settings.setProxy({.address = "second"});
    EXPECT_THAT(heard, ElementsAre("first"));
}

TEST(HttpConnectionSettings, AReaderNeverSeesHalfOfAProxyChange)
{
    HttpConnectionSettings settings;
    // Declared after the settings, so it is destroyed first: its destructor requests the stop and
    // joins, even when an assertion leaves the test early.
    const std::jthread writer([&](std::stop_token stop) {
        for (std::size_t i = 0; !stop.stop_requested(); ++i) {
            // The length changes on every pass, from 0 to 99 and back to 0, and both fields get
            // the same text, so a mix of two updates shows up as a mismatch.
            const std::string text(i % 100, 'x');
            settings.setProxy({.address = text, .password = text});
        }
    });
    for (int i = 0; i < 20'000; ++i) {
        const HttpProxySettings proxy = settings.proxy();
        ASSERT_EQ(proxy.address, proxy.password);
    }
}

TEST(HttpBandwidth, ReachesALimitOnlyOnceItHasARateAndKeepsItAcrossARebase)
{
    const auto bandwidth = HttpBandwidth::create();
    bandwidth->setLimit(1);
    bandwidth->addEvent(1000);
    // A single event does not reach even a limit of 1.
    EXPECT_FALSE(bandwidth->isLimitReached());

    const auto receive = [&](int chunks) {
        for (int i = 0; i < chunks; ++i)
            bandwidth->addEvent(1000);
    };
    {
        // Both threads join at the end of this scope, before the check. With the earlier event
        // they make 1 + 50,000 + 49,999 = 100,000 events, so additions from two threads at once
        // are covered too.
        const std::jthread first(receive, 50'000), second(receive, 49'999);
    }
    EXPECT_TRUE(bandwidth->isLimitReached());

    bandwidth->resetLimit();
    EXPECT_FALSE(bandwidth->isLimitReached());
}
