/*
 * Checks what `Analytics` sends for an event, and that neither a failing nor a silent collector
 * holds up the program. Most tests let a local collector take the hits, either as whole requests
 * or shortened to category, action, label, value and properties. Those about failures create the
 * service themselves against a peer or resolver under their control. The last test covers
 * `ABTesting`, whose segment travels as a property of an event.
 */
#include <Base/core/SettingsWriter.h>
#include <Feedback/analytics/ABTesting.h>
#include <Feedback/analytics/Analytics.h>

#include <support/CapturedLog.h>
#include <support/ScriptedPeer.h>
#include <support/SilentResolver.h>
#include <support/feedback/AnalyticsCollector.h>
#include <support/feedback/HttpClient.h>
#include <support/qt/Qml.h>
#include <support/qt/QtWarnings.h>

using Feedback::ABTesting;
using Feedback::Analytics;
using testing::ElementsAre;

namespace {

TEST(Analytics, SendsTheExactHit)
{
    support::AnalyticsCollector collector;
    // `%1` and `%2` must arrive as typed, escaped to `%251` and `%252`, and not be taken for
    // places to fill in. The properties come out sorted by key, and the second event shows that
    // what is not given is left out of the request.
    Analytics::addEvent("A/B: %1", "Größe", "x&y=%2", -7, {{"b", "x y"}, {"a", 1}});
    Analytics::addEvent("Application", "Run");

    const std::string start = R"(/collect\?v=1&tid=&cid=abc&t=event&an=My%20App&av=2\.1/x)";
    const std::string end = "&z=[0-9]{1,5} corvane-analytics no-cache, no-store";
    EXPECT_THAT(
        collector.takeHits(),
        ElementsAre(testing::MatchesRegex(start + "&ec=A%2FB%3A%20%251&ea=Gr%C3%B6%C3%9Fe&el=x%26y%3D%252&ev=-7" +
                                          "&cprop=%7B%22a%22%3A1%2C%22b%22%3A%22x%20y%22%7D" + end),
                    testing::MatchesRegex(start + "&ec=Application&ea=Run" + end)));
}

TEST(Analytics, QuittingDoesNotWaitForALookupOfTheCollector)
{
    const support::SilentResolver resolver;
    // Held by pointer so that the client's own end falls within the time measured below.
    auto client = std::make_unique<support::HttpClient>();
    Analytics::create(client->pool(), "", "abc", "My App", "2.1/x", Analytics::CorvaneBackend);
    Analytics::addEvent("Application", "Run");
    ASSERT_TRUE(support::waitUntil([&] { return !resolver.questions().empty(); }));

    const auto quitting = std::chrono::steady_clock::now();
    Analytics::release();
    client.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - quitting, std::chrono::seconds(1));
}

TEST(Analytics, ScheduledPropertiesRideOnceAndYieldToTheEvents)
{
    support::AnalyticsCollector collector;
    // The later schedule replaces `y`, and the event's own `segment` of 5 wins over the scheduled
    // 3. The second event carries neither, as the first used them up.
    Analytics::scheduleUserProperties({{"segment", 3}, {"y", 1}});
    Analytics::scheduleUserProperties({{"y", 2}});
    Analytics::addEvent("c", "first", {}, 0, {{"segment", 5}});
    Analytics::addEvent("c", "second");

    EXPECT_THAT(collector.takeEvents(), ElementsAre(R"(c/first/0/{"segment":5,"y":2})", "c/second"));
}

TEST(Analytics, QmlCanPassAValue)
{
    support::AnalyticsCollector collector;
    const support::QtWarnings warnings;
    QQmlEngine engine;
    const auto scope = support::createQml(engine, "import QtQml; QtObject { property QtObject analytics }",
                                          {{"analytics", QVariant::fromValue(Analytics::instance())}});
    // A real number is rounded, 4.6 to 5, and null counts as no value, while a value of 0 given
    // from C++ is sent.
    support::evaluate(*scope,
                      "analytics.addEvent('c', 'none'); analytics.addEvent('c', 'int', 'l', 4);"
                      "analytics.addEvent('c', 'real', 'l', 4.6); analytics.addEvent('c', 'null', 'l', null, {k: 1})");

    EXPECT_THAT(collector.takeEvents(), ElementsAre("c/none", "c/int/l/4", "c/real/l/5", R"(c/null/l/{"k":1})"));
    EXPECT_THAT(warnings.all(), testing::IsEmpty());
}

TEST(Analytics, AFailureIsLoggedAndADeadHostHoldsUpNothing)
{
    const support::CapturedLog log;
    const support::ScriptedPeer endpoint(
        [](support::PeerConnection& connection) {
            if (connection.readRequest().target.find("ea=stalled") != std::string::npos)
                connection.stall();
            connection.write("HTTP/1.1 500 Oops\r\nContent-Length: 1\r\nConnection: close\r\n\r\nx");
        },
        8018);
    // `create()` is given no address for the collector, so the peer above has to listen on a fixed
    // port.
    const support::HttpClient client;
    Analytics::create(client.pool(), "", "abc", "App", "1", Analytics::CorvaneBackend);

    // With false as the last argument the connection has been made by the time the call returns,
    // so the count is checked without waiting.
    Analytics::addEvent("c", "refused", {}, {}, {}, false);
    EXPECT_EQ(endpoint.connectionCount(), 1);
    EXPECT_TRUE(support::waitUntil([&] { return log.count("Content: x") == 1; }));

    Analytics::addEvent("c", "stalled");
    ASSERT_TRUE(support::waitUntil([&] { return endpoint.connectionCount() == 2; }));
    Analytics::release();
    // With the service released, the call need only return.
    Analytics::addEvent("c", "too late");
}

TEST(ABTesting, DrawsTheSegmentOnceAndReportsIt)
{
    support::AnalyticsCollector collector;
    QSettings shared("pelmora", "Applications");
    QSettings().setValue("AB Tesing/id", 77);

    ABTesting::create();
    // The settings are written in the background, so they are read back only after this.
    Base::SettingsWriter::waitForWrites();
    EXPECT_LE(ABTesting::segment(), 9u);
    // The fallback of 99 lies outside the segments 0 to 9, so a missing entry cannot pass for a
    // match.
    EXPECT_EQ(shared.value("AB Testing/id", 99).toUInt(), ABTesting::segment());
    EXPECT_EQ(shared.value("AB Testing/Version").toInt(), 2);
    EXPECT_FALSE(QSettings().contains("AB Tesing/id"));
    ABTesting::release();

    // 42 cannot be drawn, so seeing it in the event proves that a stored segment is kept, even
    // without a version beside it.
    shared.setValue("AB Testing/id", 42);
    shared.remove("AB Testing/Version");
    ABTesting::create();
    Analytics::addEvent("c", "a");
    EXPECT_THAT(collector.takeEvents(), ElementsAre(R"(c/a/{"segment":42})"));
}

} // namespace
