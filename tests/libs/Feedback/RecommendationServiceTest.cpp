/*
 * Sends events through the one shared recommendation service to a local web server and reads what
 * arrived from that server's access log. The first test checks the query of a request and the
 * switch that stops sending, the second the refusal to hand out a service that was not made.
 */
#include <Feedback/recommendation/RecommendationService.h>

#include <support/Nginx.h>
#include <support/Wait.h>
#include <support/feedback/HttpClient.h>
#include <support/qt/Printers.h>

#include <QSettings>

#include <cstdlib>

using Recommendation::RecommendationService;

namespace {

class Search final : public Recommendation::Event
{
public:
    explicit Search(std::string query = "a b&ä") : m_query(std::move(query)) {}
    Recommendation::Parameters parameters() const override { return {{"q", m_query}}; }

private:
    std::string m_query;
};

TEST(RecommendationService, SendsEventsWithTheInstallationsParametersWhileAllowed)
{
    const support::Nginx nginx;
    const support::HttpClient client;
    setenv("RECO_TEST_SERVER", "http://one.test", 1);
    RecommendationService::initialize(client.pool(), "c1", "Pelmora", "2.0");
    // Changes nothing: the request below still carries c1, Pelmora and 2.0.
    RecommendationService::initialize(nullptr, "c2", "Other", "9");
    RecommendationService& service = RecommendationService::instance();

    service.sendEvent(Search());
    ASSERT_TRUE(support::waitUntil([&] { return !nginx.accessLog().empty(); }));
    const std::string request = nginx.accessLog().front();
    EXPECT_THAT(request, testing::StartsWith("GET one.test/vdr?"));
    // The default query "a b&ä" arrives escaped: the space as %20, the ampersand as %26 so that it
    // does not end the parameter, and ä as its two UTF-8 bytes.
    for (const char* part : {"q=a%20b%26%C3%A4", "cid=c1", "an=Pelmora", "av=2.0", "_platform=linux-64"})
        EXPECT_THAT(request, testing::HasSubstr(part));

    service.setEnabled(false);
    EXPECT_FALSE(QSettings().value("Settings/recoStatSendingEnabled").toBool());
    service.sendEvent(Search("off"));
    service.setEnabled(true);
    service.sendEvent(Search("on"));
    // The pool sends one request at a time, in order, so the one while off would come first.
    ASSERT_TRUE(support::waitUntil([&] { return nginx.accessLog().size() == 2; }));
    EXPECT_THAT(nginx.accessLog().back(), testing::HasSubstr("q=on"));
}

TEST(RecommendationService, CannotBeHadBeforeItIsMade)
{
    // Needs a process in which initialize() has not run yet.
    EXPECT_THROW(RecommendationService::instance(), std::runtime_error);
}

} // namespace
