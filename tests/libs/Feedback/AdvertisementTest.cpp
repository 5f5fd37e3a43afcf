/*
 * Runs the `Advertisement` service against a local web server that offers a feed with one
 * advertisement and its banner, and checks when an advertisement is delivered and what it holds.
 * The service asks the fixture for the time, so tests move the clock instead of waiting.
 * Deliveries arrive by signal and collect in `ads`. The last tests feed it bad input or a peer
 * that does not answer, and check that it warns or quits promptly.
 */
#include <Feedback/advertisement/Advertisement.h>

#include <support/CapturedLog.h>
#include <support/Nginx.h>
#include <support/ScriptedPeer.h>
#include <support/SilentResolver.h>
#include <support/feedback/HttpClient.h>
#include <support/qt/Printers.h>

#include <QSignalSpy>

using Feedback::Advertisement;

namespace {

class AdvertisementTest : public testing::Test
{
protected:
    // Runs before the members are destroyed: the service's clock and its connected signal reach
    // into this fixture, and it uses the client's context.
    ~AdvertisementTest() override { Advertisement::release(); }

    /// Loads a feed with one advertisement, as on the application's run number `runCount`.
    Advertisement& load(int runCount, const std::string& bannerUrl = "https://one.test/banner.png",
                        const std::string& text = "Größer")
    {
        QSettings().setValue("Notification/runCount", runCount);
        QImage banner(30, 10, QImage::Format_RGB32);
        banner.fill(Qt::red);
        banner.save((nginx.root() / "banner.png").c_str());
        // The text goes into the XML as it is, so a caller that wants tags in it must pass them
        // escaped.
        nginx.put("/ads.xml", "<f><g><s id='pelmora' os='linux-64'><p><e id='sale' rate='1'><url>http://two.test/</url>"
                              "<text>" +
                                  text + "</text><bannerurl>" + bannerUrl + "</bannerurl></e></p></s></g></f>");

        Advertisement::create(client.context(), "pelmora", "1.0.0.0", "http://one.test/ads.xml",
                              [this] { return now; });
        Advertisement& service = *Advertisement::instance();
        QObject::connect(&service, &Advertisement::retreived, [this](const Feedback::Ad& ad) { ads.push_back(ad); });
        // The spy is attached after `create()`, so this relies on the signal coming later, while
        // the wait below runs.
        const QSignalSpy initialized(&service, &Advertisement::initialized);
        // A function that returns a value cannot use the `ASSERT_` macros, so a failed load is
        // recorded and the test goes on.
        EXPECT_TRUE(support::waitUntil([&] { return initialized.size() == 1; }));
        return service;
    }

    /// Loads the feed and fills the banner cache, so that every later request is answered at once or not at all.
    Advertisement& loadWithBanner(int runCount)
    {
        Advertisement& service = load(runCount);
        service.retrieveIgnoringRestrictions();
        EXPECT_TRUE(support::waitUntil([&] { return ads.size() == 1; }));
        return service;
    }

    bool answersAfter(int seconds)
    {
        // The clock moves on from where the last call left it, so steps add up. There is no wait
        // after the request: the answer must come within the call, which needs the banner that
        // `loadWithBanner` cached.
        now = now.addSecs(seconds);
        ads.clear();
        Advertisement::instance()->retreive();
        return !ads.empty();
    }

    const support::Nginx nginx;
    const support::HttpClient client;
    QDateTime now = QDateTime::currentDateTime();
    std::vector<Feedback::Ad> ads;
};

TEST_F(AdvertisementTest, TheThirdRunGetsOneEveryHalfMinuteWhileItIsVisible)
{
    Advertisement& service = loadWithBanner(3);
    EXPECT_TRUE(ads.at(0).valid);
    EXPECT_EQ(QStringList({ads[0].id, ads[0].url, ads[0].text}).join(' '), "sale http://two.test/ Größer");
    EXPECT_EQ(ads[0].banner.size(), QSize(30, 10));

    // The first request is answered at once, so the one made while loading did not start the
    // interval. After that, 30 seconds are too few and 30 + 1 are enough.
    EXPECT_TRUE(answersAfter(0));
    EXPECT_FALSE(answersAfter(30));
    EXPECT_TRUE(answersAfter(1));
    service.setVisible(false);
    EXPECT_FALSE(answersAfter(1000));
}

TEST_F(AdvertisementTest, TheSecondRunGetsNone)
{
    // Loading still delivers one on this run because it ignores the restrictions; the ordinary
    // request does not.
    loadWithBanner(2);
    EXPECT_FALSE(answersAfter(0));
}

TEST_F(AdvertisementTest, AClosedOneReturnsFromTheTenthRunOnUnlessDisabled)
{
    Advertisement& service = loadWithBanner(10);
    service.setVisible(false);
    // Once closed, the interval is longer: 180 seconds are too few, 180 + 1 enough.
    EXPECT_TRUE(answersAfter(0));
    EXPECT_FALSE(answersAfter(180));
    EXPECT_TRUE(answersAfter(1));

    service.setEnabled(false);
    EXPECT_FALSE(answersAfter(1000));
    // Being disabled outweighs even the request that ignores the other restrictions.
    service.retrieveIgnoringRestrictions();
    EXPECT_TRUE(ads.empty());
}

TEST_F(AdvertisementTest, AMissingBannerIsTriedAgainAndAnUnreadableOneIsDeliveredEmpty)
{
    Advertisement& service = load(3, "https://one.test/late.png");
    service.retrieveIgnoringRestrictions();
    // A missing banner brings no signal to wait for, so the end of the download is seen by the
    // service having no child objects left.
    ASSERT_TRUE(support::waitUntil([&] { return service.children().isEmpty(); }));
    EXPECT_TRUE(ads.empty());

    // The same address now answers with a file that is no image. That it is delivered shows that
    // the earlier failure was not remembered.
    nginx.put("/late.png", "no picture");
    service.retrieveIgnoringRestrictions();
    ASSERT_TRUE(support::waitUntil([&] { return ads.size() == 1; }));
    EXPECT_TRUE(ads[0].banner.isNull());
}

TEST_F(AdvertisementTest, FetchesBannersOverHttpsOnlyAndShowsItsTextWithFewTags)
{
    const std::string markup = "&lt;img src='https://one.test/pixel.png'&gt;&lt;b&gt;Big&lt;/b&gt; &lt;table&gt;sale";
    for (const std::string banner : {"http://one.test/banner.png", "file:///usr/share/pixmaps/debian-logo.png"}) {
        SCOPED_TRACE(banner);
        load(3, banner, markup).retrieveIgnoringRestrictions();
        EXPECT_TRUE(ads.empty());
        // Lets the next round create the service afresh with another feed.
        Advertisement::release();
    }
    load(3, "https://one.test/banner.png", markup).retrieveIgnoringRestrictions();
    ASSERT_TRUE(support::waitUntil([&] { return ads.size() == 1; }));
    EXPECT_EQ(ads[0].text, "<b>Big</b> sale");
    // The feed and the one banner on HTTPS, nothing else.
    ASSERT_TRUE(support::waitUntil([&] { return nginx.accessLog().size() == 4; }));
    // Three loads fetched the feed three times, so four lines leave room for one banner and none
    // for the picture named in the markup.
    EXPECT_EQ(
        std::ranges::count_if(nginx.accessLog(),
                              [](const std::string& line) { return line.find("banner.png") != std::string::npos; }),
        1);
}

TEST_F(AdvertisementTest, RefusesAFeedNestedWithoutEndWithAWarning)
{
    const support::CapturedLog log;
    std::string feed = "<f><g><s>";
    for (int i = 0; i < 1000000; ++i)
        feed += "<a>";
    // Replaces the feed with a million elements that never close. The test does not use `load`,
    // which would write its own feed and wait for a successful start.
    nginx.put("/ads.xml", feed);
    Advertisement::create(client.context(), "pelmora", "1.0.0.0", "http://one.test/ads.xml");
    EXPECT_TRUE(support::waitUntil([&] { return log.count("refused the advertisement feed") == 1; }));
}

TEST_F(AdvertisementTest, QuittingEndsAStalledBannerDownload)
{
    const support::ScriptedPeer peer([](support::PeerConnection& connection) { connection.stall(); });
    load(3, "https://one.test:" + std::to_string(peer.port()) + "/").retreive();
    ASSERT_TRUE(support::waitUntil([&] { return peer.connectionCount() == 1; }));

    Advertisement::release();
    // Delivers whatever the release left queued, so that a late answer would show up in `ads`.
    QCoreApplication::processEvents();
    EXPECT_TRUE(ads.empty());
}

TEST_F(AdvertisementTest, QuittingDoesNotWaitForTheFeedsHostToBeLookedUp)
{
    const support::SilentResolver resolver;
    Advertisement::create(client.context(), "pelmora", "1.0.0.0", "http://unanswered.test/ads.xml");
    // Once the question has arrived, the lookup is under way and the release below meets it
    // unfinished.
    ASSERT_TRUE(support::waitUntil([&] { return !resolver.questions().empty(); }));

    // The resolver library waits seconds for an answer, and nothing can cut its wait short.
    const auto quitting = std::chrono::steady_clock::now();
    Advertisement::release();
    EXPECT_LT(std::chrono::steady_clock::now() - quitting, std::chrono::seconds(1));
    EXPECT_THAT(resolver.questions(), testing::Contains("unanswered.test"));
}

} // namespace
