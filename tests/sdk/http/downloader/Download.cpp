/*
 * Builds the downloader on first use and runs it to its end on the calling thread. Every event
 * passes through one recorder, which keeps event and code before it asks `answer`, so they survive
 * a callback that throws; run() then checks the record and returns the last code.
 */
#include "Download.h"

#include <support/Wait.h>

using namespace corvane::http;

HttpDownloaderImpl& Download::downloader()
{
    if (!m_downloader) {
        const auto record = [this](Event::Event event, error_code ec) {
            events.push_back(event);
            m_result = ec;
            return answer(event, ec);
        };
        // Settings, output and emulator are handed over once, so replacing those pointers later
        // has no effect; `answer` is looked up at each event.
        m_downloader = std::make_shared<HttpDownloaderImpl>(m_context.get_executor(), settings, m_url,
                                                            output ? output : m_body, record, emulator);
    }
    return *m_downloader;
}

error_code Download::run()
{
    downloader().start();
    // start() may not call back before the context runs.
    EXPECT_THAT(events, testing::IsEmpty());
    m_context.run_for(support::patience);

    EXPECT_TRUE(m_context.stopped()) << "still busy with " << m_url;
    // A second owner would mean that something still holds the downloader.
    EXPECT_EQ(m_downloader.use_count(), 1);
    EXPECT_EQ(std::ranges::count(events, Event::Finish), 1);
    EXPECT_TRUE(!events.empty() && events.back() == Event::Finish);
    return m_result;
}

std::string urlOf(const support::ScriptedPeer& peer, const std::string& scheme, const std::string& host)
{
    return scheme + "://" + host + ':' + std::to_string(peer.port());
}

std::string response(const std::string& status, const std::string& fields, const std::string& body)
{
    return "HTTP/1.1 " + status + "\r\n" + fields + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
           body;
}

support::ScriptedPeer::Script answering(std::string bytes, const std::string& scheme)
{
    const auto certificate = scheme == "https" ? std::optional(support::makeCertificate()) : std::nullopt;
    return [bytes = std::move(bytes), certificate](support::PeerConnection& connection) {
        if (certificate)
            connection.startTls(*certificate);
        connection.readRequest();
        connection.write(bytes);
    };
}
