/*
 * Sends downloads through redirects from scripted peers and nginx, and checks where they may go,
 * what they carry along and how they fail. A peer's script answers one request per connection, so
 * connections there count requests; nginx echoes the headers it received or shows its access log.
 * The body of the redirect itself must not show up in body(), which holds only what the final
 * server sent.
 */
#include "Download.h"

#include <corvane/http/requests/HttpSessionEmulatorCookiesExt.h>
#include <corvane/http/text/HeaderHelpers.h>
#include <corvane/http/text/HttpError.h>

#include <support/Nginx.h>
#include <support/Wait.h>

#include <latch>

using namespace corvane::http;
using support::PeerConnection;
using support::ScriptedPeer;
using testing::ElementsAre;

namespace {

// /go sends the client to whatever its `to` argument holds, up to the next &, so targets can be
// nested. /login sets one cookie that applies to /cookies, one for another path and one with an
// empty value.
const support::NginxOptions redirector{.server = R"(
    location /go { return 302 $arg_to; }
    location /login {
        add_header Set-Cookie "renewed=new; Path=/";
        add_header Set-Cookie "id=local; Path=/elsewhere";
        add_header Set-Cookie "gone=; Path=/";
        return 302 /cookies;
    }
    location /credentials { return 200 "$http_cookie|$http_authorization"; }
    location /cookies { return 200 $http_cookie; }
    location /loop { return 302 /loop; })"};

// The word in the body would give away a redirect whose bytes reached the output.
std::string redirect(const std::string& location, const std::string& status = "302 Found")
{
    return response(status, "Location: " + location + "\r\n", "moved");
}

} // namespace

TEST(Redirect, Only303TurnsAPostIntoAGet)
{
    for (const std::string status : {"301", "302", "303", "307", "308"}) {
        const ScriptedPeer peer([&](PeerConnection& connection) {
            const support::PeerRequest request = connection.readRequest();
            // The script ends after one answer, so the followed request arrives as connection 1
            // and has its method, target and body echoed.
            connection.write(connection.number() == 0
                                 ? redirect("../c?d=1", status + " Elsewhere")
                                 : response("200 OK", "", request.method + ' ' + request.target + ' ' + request.body));
        });
        Download download(urlOf(peer) + "/a/b/");
        download.downloader().setMethod(boost::beast::http::verb::post);
        download.downloader().setContent("form");

        EXPECT_EQ(download.run(), complete);
        // From /a/b/ the target ../c?d=1 resolves to /a/c?d=1. After a 303 nothing follows the
        // last space, because the form was dropped with the POST.
        EXPECT_EQ(download.body(), status == "303" ? "GET /a/c?d=1 " : "POST /a/c?d=1 form");
        EXPECT_EQ(download.downloader().responseUrl(), urlOf(peer) + "/a/c?d=1");
        EXPECT_THAT(download.events, ElementsAre(Event::Redirect, Event::Open, Event::Finish));
    }
}

TEST(Redirect, CredentialsStayWithTheirHostAndOffPlainHttp)
{
    const support::Nginx nginx(redirector);
    // The path added below extends the `to` argument, so it belongs to the redirect's target. Host
    // names compare without regard to case, but a subdomain is another host; a bare | means that
    // neither header arrived.
    const std::pair<std::string, std::string> cases[] = {
        {"https://one.test/go?to=https://ONE.test", "id=1|Bearer x"},
        {"http://one.test/go?to=https://one.test", "id=1|Bearer x"},
        {"https://one.test/go?to=https://sub.one.test", "|"},
        {"https://one.test/go?to=https://two.test", "|"},
    };
    for (const auto& [url, received] : cases) {
        Download download(url + "/credentials");
        // The names must be recognised as credentials whatever their case.
        download.downloader().addHeaders({{"cookie", "id=1"}, {"AUTHORIZATION", "Bearer x"}});
        EXPECT_EQ(download.run(), complete);
        EXPECT_EQ(download.body(), received) << url;
    }
}

TEST(Redirect, TheEmulatorAddsItsCookiesButOnlyTheServerReplacesTheRequests)
{
    const support::Nginx nginx(redirector);
    const auto cookiesAfter = [](const std::string& url) {
        Download download(url);
        download.emulator = HttpSessionEmulatorCookiesExt::create(cookie_store());
        download.emulator->processResponse("https://one.test/",
                                           {{"Set-Cookie", "id=stale"}, {"Set-Cookie", "extra=1"}});
        download.emulator->processResponse("https://two.test/", {{"Set-Cookie", "other=2"}});
        download.downloader().addHeaders({{"Cookie", "id=fresh; renewed=old; gone=1"}});
        EXPECT_EQ(download.run(), complete);
        return ParseCookieHeader(download.body());
    };
    // id=stale loses to the request's id=fresh, and extra=1 is added. The server's renewed=new
    // wins over the request's old value, its own id applies only under /elsewhere, and its empty
    // value removes gone.
    EXPECT_EQ(cookiesAfter("https://one.test/login"), (CookieMap{{"id", "fresh"}, {"renewed", "new"}, {"extra", "1"}}));
    // On another host the request's own cookies are left behind, and only the one stored for that
    // host is sent.
    EXPECT_EQ(cookiesAfter("https://one.test/go?to=https://two.test/cookies"), (CookieMap{{"other", "2"}}));
}

TEST(Redirect, ABadTargetIsAnErrorAndBringsNoBytes)
{
    const std::pair<std::string, error_code> cases[] = {
        {"file:///etc/passwd", asio::error::operation_not_supported},
        {"FILE://localhost/etc/passwd", asio::error::operation_not_supported},
        {"http://[broken/", make_error_code(errc::invalid_argument)},
        {"https:///nohost", make_error_code(errc::invalid_argument)},
    };
    for (const auto& [location, expected] : cases) {
        const ScriptedPeer peer(answering(redirect(location)));
        Download download(urlOf(peer));
        // Even a callback that accepts errors cannot turn these into a success.
        download.answer = acceptEverything;
        EXPECT_EQ(download.run(), expected) << location;
        EXPECT_EQ(download.body(), "");
        EXPECT_EQ(peer.connectionCount(), 1);
    }
}

TEST(Redirect, ASpaceInTheLocationIsEncodedAsBrowsersDo)
{
    const ScriptedPeer peer([](PeerConnection& connection) {
        const support::PeerRequest request = connection.readRequest();
        connection.write(connection.number() == 0 ? redirect("/a b/c d?e f") : response("200 OK", "", request.target));
    });
    Download download(urlOf(peer));
    EXPECT_EQ(download.run(), complete);
    // The query gets %20 as well, not a plus sign.
    EXPECT_EQ(download.body(), "/a%20b/c%20d?e%20f");
    EXPECT_EQ(peer.connectionCount(), 2);
}

TEST(Redirect, ALoopEndsSoonAtTheLimitOrTheVeto)
{
    struct Case
    {
        const char* name;
        std::optional<std::uint64_t> limit;
        bool approved;
        error_code outcome;
        int requests;
    };
    // The first request does not count as a redirect: a limit of 2 allows 3 requests, and 21
    // requests show a default of 20. A veto leaves the 302 itself as the error.
    const Case cases[] = {
        {"default limit", std::nullopt, true, corvane::http::error::too_many_redirects, 21},
        {"own limit", 2, true, corvane::http::error::too_many_redirects, 3},
        {"vetoed", std::nullopt, false, makeStatusError(302), 1},
    };
    for (const Case& expected : cases) {
        SCOPED_TRACE(expected.name);
        // A new server for each case, so that its log starts empty.
        const support::Nginx nginx(redirector);
        Download download("https://one.test/loop");
        if (expected.limit)
            download.settings->maxRedirects = *expected.limit;
        download.answer = [&](Event::Event, error_code ec) { return expected.approved && !ec; };

        EXPECT_EQ(download.run(), expected.outcome);
        // Each answer is shown for approval, the one past the limit too.
        EXPECT_EQ(std::ranges::count(download.events, Event::Redirect), expected.requests);
        // nginx may log a request after the client has its answer, so the exact count has to wait
        // for the lines to appear.
        EXPECT_TRUE(support::waitUntil([&] { return nginx.accessLog().size() >= std::size_t(expected.requests); }));
        EXPECT_EQ(nginx.accessLog().size(), expected.requests);
    }
}

TEST(Redirect, ADownloadOnHttpsNeverGoesOnOverPlainHttp)
{
    const support::Nginx nginx(redirector);
    // The third case turns to plain HTTP only on its second hop; the last one starts on plain HTTP
    // and may stay there.
    const std::pair<std::string, error_code> cases[] = {
        {"https://one.test/go?to=http://one.test/refused", error::insecure_redirect},
        {"https://one.test/go?to=HTTP://two.test/refused", error::insecure_redirect},
        {"https://one.test/go?to=https://one.test/go?to=http://one.test/refused", error::insecure_redirect},
        {"https://one.test/go?to=https://two.test/cookies", complete},
        {"http://one.test/go?to=http://one.test/cookies", complete},
    };
    for (const auto& [url, outcome] : cases) {
        SCOPED_TRACE(url);
        Download download(url);
        download.answer = acceptEverything;
        EXPECT_EQ(download.run(), outcome);
        if (outcome != complete) {
            EXPECT_EQ(download.body(), "");
        }
    }
    // The character class stops at the first slash, so /go requests that merely mention /refused
    // in their argument do not match.
    EXPECT_THAT(nginx.accessLog(), testing::Not(testing::Contains(testing::ContainsRegex("^GET [a-z.]+/refused"))));
}

TEST(Redirect, OnlyTheRedirectStatusesAreFollowed)
{
    const ScriptedPeer target(answering(response("200 OK", "", "elsewhere")));
    for (const std::string status : {"300 Choices", "304 Not Modified", "305 Use Proxy", "306 Unused", "399 Odd"}) {
        SCOPED_TRACE(status);
        const ScriptedPeer peer(answering(response(status, "Location: " + urlOf(target) + "\r\n")));
        Download download(urlOf(peer));
        // stoi() stops at the space: "300 Choices" gives 300.
        EXPECT_EQ(download.run(), makeStatusError(std::stoi(status)));
        EXPECT_EQ(download.body(), "");
    }
    EXPECT_EQ(target.connectionCount(), 0);
}

TEST(Redirect, DoesNotWaitForAPeerThatIgnoresTheGoodbye)
{
    const ScriptedPeer plainTarget(answering(response("200 OK", "", "arrived")));
    const ScriptedPeer secureTarget(answering(response("200 OK", "", "arrived"), "https"));
    const auto certificate = support::makeCertificate();
    for (const std::string scheme : {"http", "https"}) {
        const ScriptedPeer& target = scheme == "https" ? secureTarget : plainTarget;
        std::latch downloadOver(1);
        // Neither reads nor closes after its redirect until the latch opens, which happens after
        // run() has returned. A download that waited for this peer would still be busy when run()
        // gives up.
        const ScriptedPeer deaf([&](PeerConnection& connection) {
            if (scheme == "https")
                connection.startTls(certificate);
            connection.readRequest();
            connection.write(redirect(urlOf(target, scheme)));
            downloadOver.wait();
        });
        Download download(urlOf(deaf, scheme));
        EXPECT_EQ(download.run(), complete);
        EXPECT_EQ(download.body(), "arrived");
        downloadOver.count_down();
    }
}
