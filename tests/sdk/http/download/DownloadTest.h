#pragma once

#include <corvane/http/context/HttpApplicationContext.h>

#include <support/Files.h>
#include <support/Inbox.h>
#include <support/NeverReadingPeer.h>
#include <support/Nginx.h>
#include <support/ScriptedPeer.h>

/// An HTTP context on a thread of its own, a video to download and a folder to put it into.
class DownloadTest : public testing::Test
{
protected:
    ~DownloadTest() override { httpThread.join(); }

    static std::string urlOf(const support::ScriptedPeer& peer, const std::string& scheme = "http")
    {
        return scheme + "://one.test:" + std::to_string(peer.port()) + "/";
    }

    /// A script that sends a body without an end, as fast as it is taken.
    static void sendForever(support::PeerConnection& connection)
    {
        connection.readRequest();
        connection.write("HTTP/1.1 200 OK\r\n\r\n");
        for (const std::string block(4096, 'x');;)
            connection.write(block);
    }

    const std::string video = support::randomBytes(300'000);
    const std::filesystem::path folder = support::makeTemporaryFolder();
    boost::asio::thread_pool httpThread{1};
    corvane::http::HttpApplicationContext context{httpThread.get_executor()};
};
