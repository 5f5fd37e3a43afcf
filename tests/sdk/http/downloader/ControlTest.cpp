/*
 * Steers downloads while they run: cancels, pauses, resumes, throttles and stalls them, then
 * checks the final code, the bytes delivered and the events reported. A test builds a Download,
 * adjusts its settings or its callback and calls run(), which turns the io_context on the test's
 * own thread. A control call therefore comes either from a handler on that thread or from a second
 * thread, and both ways have to end in exactly one Finish.
 */
#include "Download.h"

#include <corvane/http/context/HttpBandwidth.h>

#include <support/Files.h>
#include <support/Nginx.h>
#include <support/SilentResolver.h>
#include <support/Wait.h>

#include <thread>

using namespace corvane::http;
using namespace std::chrono_literals;
using support::PeerConnection;
using support::ScriptedPeer;
using testing::ElementsAre;

namespace {

enum class Stage
{
    Handshake,
    Header,
    Body,
};

/// A TLS server that falls silent in `stage`, and then calls `whenSilent`.
ScriptedPeer::Script stallingIn(
    Stage stage, std::function<void()> whenSilent = [] {})
{
    return [stage, whenSilent, certificate = support::makeCertificate()](PeerConnection& connection) {
        if (stage != Stage::Handshake) {
            connection.startTls(certificate);
            connection.readRequest();
            // Stops before the blank line, so the header is unfinished; the Body stage adds that
            // line and 9 of the 100 announced bytes.
            connection.write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n");
        }
        if (stage == Stage::Body)
            connection.write("\r\nbeginning");
        whenSilent();
        connection.stall();
    };
}

/// Reports its limit as reached after every piece.
struct StrictBandwidth final : HttpBandwidth
{
    void start() override {}
    void stop() override {}
    void addEvent(std::uint64_t bytes) override { pieces.push_back(bytes); }
    void setLimit(double) override {}
    double limit() const override { return 80'000; }
    // Needs an earlier addEvent(), as back() of an empty vector is undefined. An event of 0 bytes
    // leaves the limit unreached.
    bool isLimitReached() const override { return pieces.back() > 0; }

    std::vector<std::uint64_t> pieces;
};

} // namespace

TEST(Control, CancelFromAnotherThreadEndsEveryStage)
{
    for (const Stage stage : {Stage::Handshake, Stage::Header, Stage::Body}) {
        // The peer must exist before the download, whose URL needs its port, yet the script needs
        // the downloader. The pointer is set before run() makes any connection, so the script
        // cannot read it unset.
        std::atomic<HttpDownloader*> downloader;
        std::optional<ScriptedPeer> peer(std::in_place, stallingIn(stage, [&] { downloader.load()->cancel(); }));
        Download download(urlOf(*peer, "https"));
        downloader = &download.downloader();

        EXPECT_EQ(download.run(), asio::error::operation_aborted);
        EXPECT_EQ(peer->connectionCount(), 1);
        // Destroys the peer before the download, the reverse of what leaving the scope would do,
        // since the script calls into the downloader.
        peer.reset();
    }
}

TEST(Control, NothingConnectsAfterACancel)
{
    const ScriptedPeer target(answering(response("200 OK")));
    const ScriptedPeer redirector(answering(response("302 Found", "Location: " + urlOf(target) + "\r\n")));

    Download beforeStart(urlOf(target));
    beforeStart.downloader().cancel();
    EXPECT_EQ(beforeStart.run(), asio::error::operation_aborted);

    {
        // The first handler starts the name lookup, which no answer ends: the cancel comes while it is under way.
        const support::SilentResolver resolver;
        Download duringLookup(urlOf(target, "http", "unanswered.test"));
        duringLookup.downloader().start();
        duringLookup.context().run_one();
        ASSERT_TRUE(support::waitUntil([&] { return !resolver.questions().empty(); }));
        duringLookup.downloader().cancel();
        // run() calls start() a second time here, and still expects a single Finish.
        EXPECT_EQ(duringLookup.run(), asio::error::operation_aborted);
    }

    Download betweenHops(urlOf(redirector));
    betweenHops.answer = [&](Event::Event, error_code) {
        // Posted, so that the redirect is approved first and the cancel comes in a later handler.
        asio::post(betweenHops.context(), [&] { betweenHops.downloader().cancel(); });
        return true;
    };
    EXPECT_EQ(betweenHops.run(), asio::error::operation_aborted);

    // Connections are accepted in order, so this one would be counted after any of the others.
    EXPECT_EQ(Download(urlOf(target)).run(), complete);
    EXPECT_EQ(target.connectionCount(), 1);
}

// Handshake and header both count against startTimeout, the body against readTimeout; only the one
// that applies is shortened.
TEST(Control, ASilentPeerRunsIntoTheTimeoutOfItsStage)
{
    for (const Stage stage : {Stage::Handshake, Stage::Header, Stage::Body}) {
        const ScriptedPeer peer(stallingIn(stage));
        Download download(urlOf(peer, "https"));
        (stage == Stage::Body ? download.settings->readTimeout : download.settings->startTimeout) = 200ms;
        EXPECT_EQ(download.run(), asio::error::timed_out);
    }
}

TEST(Control, TheReadTimeoutCountsOnlyTimeWithoutABody)
{
    constexpr auto interval = 50ms;
    const std::string body = "a byte at a time, for twice the timeout";
    const ScriptedPeer peer([&](PeerConnection& connection) {
        connection.readRequest();
        connection.write("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n");
        for (const char byte : body) {
            std::this_thread::sleep_for(interval);
            connection.write(std::string(1, byte));
        }
    });
    Download download(urlOf(peer));
    // 39 bytes at 50 ms give a timeout of 975 ms, while the body takes at least 1,950 ms. The
    // download completes only if each byte starts the count again.
    download.settings->readTimeout = interval * static_cast<int>(body.size()) / 2;

    EXPECT_EQ(download.run(), complete);
    EXPECT_EQ(download.body(), body);
    EXPECT_EQ(peer.connectionCount(), 1);
}

TEST(Control, APauseHoldsTheBytesAndOutlastsTheTimeouts)
{
    const std::string body = support::randomBytes(100'000);
    const ScriptedPeer peer(answering(response("200 OK", "", body)));
    Download download(urlOf(peer));
    download.settings->readTimeout = 2s;
    // Declared after the download, so it is destroyed before the context it uses. While pending it
    // counts as work, which keeps run() going through the pause.
    asio::steady_timer longerThanTheTimeout(download.context());
    download.answer = [&](Event::Event event, error_code) {
        // By then the first read is under way.
        if (event == Event::Open)
            asio::post(download.context(), [&] { download.downloader().pause(); });
        if (event == Event::Pause) {
            longerThanTheTimeout.expires_after(download.settings->readTimeout + 100ms);
            // Runs 2.1 s after the pause, past the read timeout of 2 s. Nothing may have reached
            // the output by then, not even bytes from a read already under way.
            longerThanTheTimeout.async_wait([&](error_code) {
                EXPECT_EQ(download.body(), "");
                download.downloader().resume();
            });
        }
        return true;
    };

    EXPECT_EQ(download.run(), complete);
    EXPECT_TRUE(download.body() == body);
    EXPECT_THAT(download.events, ElementsAre(Event::Open, Event::Pause, Event::Download, Event::Finish));
}

// The pause is asked for before the start and takes effect after Open. Every callback throws, yet
// the download goes on from Open to Pause, so it is the cancel that ends it.
TEST(Control, APausedDownloadCanBeCanceledEvenByACallbackThatThrows)
{
    const ScriptedPeer peer(answering(response("200 OK", "", "body")));
    Download download(urlOf(peer));
    download.downloader().pause();
    download.answer = [&](Event::Event event, error_code) -> bool {
        if (event == Event::Pause)
            download.downloader().cancel();
        throw std::runtime_error("counts as yes");
    };
    EXPECT_EQ(download.run(), asio::error::operation_aborted);
    EXPECT_THAT(download.events, ElementsAre(Event::Open, Event::Pause, Event::Finish));
}

TEST(Control, PausingAndResumingFromAnotherThreadLosesNothing)
{
    const support::Nginx nginx;
    const std::string body = support::randomBytes(8'000'000);
    nginx.put("/file", body);
    Download download("https://one.test/file");
    // The capture makes the downloader here, before the thread starts, so the two threads never
    // race to create it. The loop looks at the stop only after a resume(), so it never leaves the
    // download paused.
    std::jthread meddler([&downloader = download.downloader()](std::stop_token stop) {
        while (!stop.stop_requested()) {
            downloader.pause();
            std::this_thread::yield();
            downloader.resume();
        }
    });
    download.answer = [&](Event::Event event, error_code) {
        if (event == Event::Finish) {
            meddler.request_stop();
            // Waits inside the callback, so pause() and resume() must not in turn wait for a
            // callback to return.
            meddler.join();
        }
        return true;
    };

    EXPECT_EQ(download.run(), complete);
    EXPECT_TRUE(download.body() == body);
}

TEST(Control, ABandwidthLimitSetsTheSizeOfThePiecesAndWaitsAfterEach)
{
    const std::string body = support::randomBytes(2'500);
    const ScriptedPeer peer(answering(response("200 OK", "", body)));
    const auto bandwidth = std::make_shared<StrictBandwidth>();
    Download download(urlOf(peer));
    download.settings->limitWait = 1ms;
    download.downloader().setBandwidth(bandwidth);

    EXPECT_EQ(download.run(), complete);
    EXPECT_TRUE(download.body() == body);
    // Of 2,500 bytes, two pieces of 1,000 are counted, each followed by an event of 0 after which
    // the limit is no longer reached; the last 500 bytes get no event of their own.
    EXPECT_THAT(bandwidth->pieces, ElementsAre(0, 1'000, 0, 1'000, 0));
}
