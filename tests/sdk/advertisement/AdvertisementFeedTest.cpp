/*
 * Checks the advertisement feed in two stages. The parsing tests wrap small XML fragments through
 * parse and look at which placements, entries and rates come out of parseConfig, or hand parsed
 * placements straight to a provider and look at what it draws. The download tests run
 * provider::create against a local server or a scripted peer, and its callback puts each outcome
 * into an inbox that the test reads after joining or stopping the loader thread.
 */
#include <corvane/advertisement/parseConfig.h>
#include <corvane/advertisement/provider.h>
#include <corvane/http/context/HttpApplicationContext.h>

#include <support/Inbox.h>
#include <support/Nginx.h>
#include <support/ScriptedPeer.h>

#include <boost/asio/thread_pool.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <sstream>

using namespace corvane::advertisement;

namespace {

// The group and section arguments are raw attribute text, so a caller writes its own quotes, as in
// "region='fr'". The installation is fixed except for its version: pelmora on linux-64, region GB,
// locale en.
details::contexts parse(const std::string& group, const std::string& section, const std::string& placements,
                        const std::string& version = "1.2.3.4")
{
    std::istringstream input("<feed><g " + group + "><s " + section + ">" + placements + "</s></g></feed>");
    return parseConfig(input, "pelmora", "linux-64", version, "GB", "en");
}

TEST(AdvertisementFeed, KeepsOnlyWhatIsMeantForThisInstallation)
{
    const struct
    {
        std::string group, section;
        bool passes;
        std::string version = "1.2.3.4";
    } cases[] = {
        {"", "", true},
        {"region='us, gb' locale='*'", "id='pelmora' os='linux-64'", true},
        {"region=' , ,'", "", true},
        {"region='fr'", "", false},
        {"locale='de,fr'", "", false},
        {"", "id='other'", false},
        {"", "os='Linux-64'", false},
        {"", "min-version='1,2..3.4' max-version='1.2.3.+4'", true},
        {"", "min-version='1.2.3.5'", false},
        {"", "min-version='1.10.0.0'", false},
        {"", "max-version='1.2.2.65535'", false},
        {"", "max-version='1.2.3.-1'", true},
        {"", "min-version='9.9.9' max-version='0.0.0.70000'", true},
        {"", "min-version='9.9.9.9.'", true},
        {"", "min-version='9.9.9.9'", true, "1.2.3"},
    };
    // One placement goes in, so the size is 1 if group and section both let it through and 0 if
    // either refuses.
    for (const auto& [group, section, passes, version] : cases)
        EXPECT_EQ(parse(group, section, "<p/>", version).size(), passes ? 1u : 0u) << group << section;
}

TEST(AdvertisementFeed, RefusesAFeedNestedDeeperOrLargerThanAnyFeed)
{
    const auto repeated = [](const std::string& text, int count) {
        std::string all;
        for (int i = 0; i < count; ++i)
            all += text;
        return all;
    };
    // The first text lacks its end tags, but a recursive parser could exhaust the stack before
    // noticing. The other two are well formed, so only a limit can refuse them: 65 elements inside
    // feed, g and s are 68 levels, and 100001 siblings are shallow but too many.
    const std::pair<std::string, std::string> cases[] = {
        {"elements nested without end", repeated("<a>", 2000000)},
        {"an entry nested deeper than any feed", repeated("<a x='>'>", 65) + repeated("</a>", 65)},
        {"more elements than any feed", repeated("<e/>", 100001)},
    };
    for (const auto& [name, placements] : cases) {
        std::istringstream input("<feed><g><s>" + placements + "</s></g></feed>");
        EXPECT_THROW(parseConfig(input, "pelmora", "linux-64", "1.2.3.4", "GB", "en"),
                     boost::property_tree::xml_parser_error)
            << name;
    }
    // Comments, character data and quoted ">" do not count, and one level less is still a feed.
    EXPECT_EQ(parse("", "",
                    "<p><e><!-- <a><a> --><text><![CDATA[<b><b>]]></text>" + repeated("<a x='/>'>", 58) +
                        repeated("</a>", 58) + "</e></p>")
                  .at(0)
                  ->entries.size(),
              1u);
}

TEST(AdvertisementFeed, ReadsRates)
{
    // A minus sign wraps around in 32 bits, so -1 becomes 4294967295. Text that is empty, has a
    // leading blank or trailing letters, or exceeds 32 bits counts as 0.
    const std::pair<std::string, std::uint32_t> cases[] = {{"7", 7},  {"+5", 5}, {"-1", 4294967295}, {"", 0},
                                                           {" 3", 0}, {"3x", 0}, {"4294967296", 0}};
    for (const auto& [text, rate] : cases)
        EXPECT_EQ(parse("", "", "<p><e rate='" + text + "'/></p>").at(0)->entries.at(0)->rate, rate) << text;
}

TEST(AdvertisementFeed, DrawsByRateDespiteCommentsAndAttributes)
{
    // Property trees can hold comments and attributes as child nodes beside the elements, so both
    // stand here before the entries to show that they are neither drawn nor weighted.
    provider ads(
        parse("region='gb'", "id='pelmora'",
              "<!-- a --><p id='main'><!-- b --><e id='often' rate='3'/><e id='never'/><e id='rare' rate='1'/></p>"));
    std::map<std::string, int> drawn;
    // The rates add up to 3 + 1 = 4, so 40,000 draws should give 30,000 and 10,000. The standard
    // deviation is about 87, which makes a chance miss of the 1,000 margin practically impossible.
    for (int i = 0; i < 40'000; ++i)
        ++drawn[ads.get("main")->id()];

    EXPECT_NEAR(drawn["often"], 30'000, 1'000);
    EXPECT_NEAR(drawn["rare"], 10'000, 1'000);
    EXPECT_EQ(drawn["never"], 0);
}

TEST(AdvertisementFeed, AsksOnlyTheFirstPlacementThatAnswersToTheName)
{
    // The first "wraps" has rates 4294967295 and 1, whose 32-bit sum is 0, so nothing is drawn and
    // the second "wraps" is not tried. A placement without an id answers to any name, which is why
    // "late" gets "any" from the one before it.
    provider ads(parse("", "",
                       "<p id='wraps'><e rate='-1'/><e rate='1'/></p><p id='wraps'><e rate='1'/></p>"
                       "<p id='named'><e id='a' rate='1'/></p>"
                       "<p><e id='any' rate='1'/></p><p id='late'><e id='b' rate='1'/></p>"));
    EXPECT_EQ(ads.get("wraps"), nullptr);
    EXPECT_EQ(ads.get("named")->id(), "a");
    EXPECT_EQ(ads.get("late")->id(), "any");
    EXPECT_EQ(ads.get("")->id(), "any");
}

class AdvertisementDownload : public testing::Test
{
protected:
    using Outcome = std::pair<provider::State, std::shared_ptr<provider>>;

    /// The callback throws, which must not lead to a second call.
    std::jthread load(const std::string& url)
    {
        // The callback captures this, so the returned thread must end before the fixture does. A
        // std::jthread held by the test body sees to that, as its destructor requests a stop and
        // joins.
        return provider::create(context, url, "pelmora", "linux-64", "1.0.0.0", "GB", "en",
                                [this](provider::State state, std::shared_ptr<provider> loaded) {
                                    outcomes({state, loaded});
                                    throw std::runtime_error("from the callback");
                                });
    }

    // Declared before the context, which runs on its executor, and therefore destroyed after it.
    boost::asio::thread_pool httpThread{1};
    corvane::http::HttpApplicationContext context{httpThread.get_executor()};
    const support::Inbox<Outcome> outcomes;
};

TEST_F(AdvertisementDownload, ReportsEachOutcomeOnce)
{
    const support::Nginx nginx;
    nginx.put("/good", "<f><g><s><p><e id='x' rate='1'><url> u </url><text>Grüße &amp; more</text>"
                       "<bannerurl>b</bannerurl></e></p></s></g></f>");
    nginx.put("/empty", "");
    nginx.put("/text", "Service unavailable");

    const std::pair<std::string, provider::State> cases[] = {
        {"empty", provider::Ready}, {"text", provider::ParseFailed}, {"missing", provider::DownloadFailed}};
    for (const auto& [path, state] : cases) {
        load("https://one.test/" + path).join();
        // The join comes first, so a second report caused by the throwing callback would already
        // be in the inbox and make the size 2.
        const auto all = outcomes.takeAll();
        ASSERT_EQ(all.size(), 1u) << path;
        EXPECT_EQ(all[0].first, state) << path;
        EXPECT_EQ(all[0].second != nullptr, state == provider::Ready) << path;
    }

    load("https://one.test/good").join();
    const auto ad = outcomes.next().second->get("");
    EXPECT_EQ(std::tie(ad->id(), ad->url(), ad->bannerUrl()), std::tuple("x", " u ", "b"));
    EXPECT_EQ(ad->textUtf8(), "Grüße & more");
    EXPECT_TRUE(ad->text() == u"Grüße & more");
}

TEST_F(AdvertisementDownload, AStalledFeedIsCancelled)
{
    const support::ScriptedPeer peer([](support::PeerConnection& connection) { connection.stall(); });
    auto loader = load("http://one.test:" + std::to_string(peer.port()) + "/");
    // Without this wait the stop could come before the request was sent, and the test would not
    // reach the stalled transfer.
    ASSERT_TRUE(support::waitUntil([&] { return peer.connectionCount() == 1; }));

    loader.request_stop();
    EXPECT_EQ(outcomes.next().first, provider::DownloadFailed);
}

} // namespace
