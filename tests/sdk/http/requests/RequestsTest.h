#pragma once

#include <corvane/http/context/HttpApplicationContext.h>
#include <corvane/http/requests/HttpSessionEmulatorCookiesExt.h>
#include <corvane/http/stream/StatusCategory.h>

#include <support/Files.h>
#include <support/Inbox.h>
#include <support/Nginx.h>
#include <support/ScriptedPeer.h>

using Responses = support::Inbox<corvane::http::HttpSimpleResponse>;

/// An HTTP context with a cookie session, on a thread of its own, and a site to send requests to.
class RequestsTest : public testing::Test
{
protected:
    RequestsTest()
    {
        context.setSessionEmulator(emulator);
        context.setUserAgent("default");
    }

    /// Lets every request end while the context is still there.
    ~RequestsTest() override { httpThread.join(); }

    static std::string urlOf(const support::ScriptedPeer& peer, const std::string& scheme = "http")
    {
        return scheme + "://one.test:" + std::to_string(peer.port()) + "/";
    }

    static constexpr char refusingUrl[] = "http://one.test:1/";

    const support::Nginx nginx{{.server = R"(
        location = /ok { return 200 "fine"; }
        location = /204 { return 204; }
        location = /404 { return 404 "not here"; }
        location = /522 { return 522 "odd"; }
        location = /cookies { return 200 $http_cookie; }
        location = /agent { return 200 $http_user_agent; }
        location = /set { add_header Set-Cookie "set=1; Path=/"; return 200 $http_cookie; }
        location = /hop { add_header Set-Cookie "hop=1; Path=/; a; b; c; d; e; f; g; h; i; j; k; l; m; n; o; p";
                          return 302 https://two.test/set; }
        location = /dead-end { add_header Set-Cookie "dead=1; Path=/"; return 302 http://two.test:1/; }
        location /packed { gzip on; gzip_types *; })"}};
    boost::asio::thread_pool httpThread{1};
    corvane::http::HttpApplicationContext context{httpThread.get_executor()};
    const std::shared_ptr<corvane::http::HttpSessionEmulator> emulator =
        corvane::http::HttpSessionEmulatorCookiesExt::create(corvane::http::cookie_store());
    const Responses responses;
};
