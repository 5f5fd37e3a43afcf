#include "DownloadTest.h"

#include <corvane/http/download/HttpDownloaderMulti.h>
#include <corvane/http/output/StringOutputStream.h>

using namespace corvane;
using namespace corvane::http;
using enum DownloadFileEvent;

namespace {

constexpr std::uint64_t unbounded = HttpDownloaderMulti::unbounded;

/// The bytes of an answer to a request for the resource from `offset` on.
using Answer = std::function<std::string(std::size_t offset)>;

std::string response(const std::string& statusAndFields, const std::string& body, std::size_t sent = std::string::npos)
{
    return "HTTP/1.1 " + statusAndFields + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
           body.substr(0, sent);
}

std::string partial(const std::string& resource, std::size_t first, std::size_t sent = std::string::npos)
{
    return response(
        format("206 Partial\r\nContent-Range: bytes %1%-%2%/%3%", first, resource.size() - 1, resource.size()),
        resource.substr(first), sent);
}

Answer always(const std::string& bytes)
{
    return [bytes](std::size_t) { return bytes; };
}

class RangedDownloadTest : public DownloadTest
{
protected:
    std::shared_ptr<HttpDownloader> start(const std::string& url, std::uint64_t from = 0,
                                          std::uint64_t range = unbounded)
    {
        output = std::make_shared<StringOutputStream>();
        const auto onProgress = [positions = positions](std::uint64_t position, std::uint64_t) { positions(position); };
        return HttpDownloaderMulti::create(context, url, {}, {}, output, events, onProgress, from, range);
    }

    DownloadFileEvent lastEvent() const
    {
        const DownloadFileEvent event = events.next();
        return event == Download || event == Pause ? lastEvent() : event;
    }

    /// Gives the answers in turn over TLS, the last one again and again, and drops each connection afterwards.
    support::ScriptedPeer serve(const std::vector<Answer>& answers) const
    {
        return support::ScriptedPeer([answers, certificate = certificate](support::PeerConnection& connection) {
            connection.startTls(certificate);
            const support::PeerRequest request = connection.readRequest();
            const std::string range = request.header("range");
            if (!range.empty()) {
                EXPECT_EQ(request.header("accept-encoding"), "identity");
            }
            const std::size_t offset = range.empty() ? 0 : std::stoul(range.substr(range.find('=') + 1));
            connection.write(answers[std::min<std::size_t>(connection.number(), answers.size() - 1)](offset));
        });
    }

    std::string gzipped(const std::string& bytes) const
    {
        support::writeFile(folder / "plain", bytes);
        return support::run({"gzip", "--stdout", folder / "plain"});
    }

    const support::Certificate certificate = support::makeCertificate();
    const support::Inbox<DownloadFileEvent> events;
    const support::Inbox<std::uint64_t> positions;
    std::shared_ptr<StringOutputStream> output;
};

TEST_F(RangedDownloadTest, AsksForConsecutiveRanges)
{
    struct Case
    {
        std::size_t size;
        std::uint64_t from;
        std::uint64_t range;
        std::vector<std::string> requests;
    };
    const Case cases[] = {
        {10'000, 0, unbounded, {"-"}},
        {10'000, 0, 3'999, {"bytes=0-3999", "bytes=4000-7999", "bytes=8000-9999"}},
        {2'000, 100, 899, {"bytes=100-999", "bytes=1000-1999"}},
        {2'000, 2'000, unbounded, {"bytes=2000-"}},
    };
    for (const Case& expected : cases) {
        const support::Nginx nginx({.logFormat = "$http_range"});
        nginx.put("/v", video.substr(0, expected.size));
        const auto download = start("https://one.test/v", expected.from, expected.range);

        EXPECT_EQ(lastEvent(), Finish);
        EXPECT_TRUE(output->text() == video.substr(expected.from, expected.size - expected.from));
        EXPECT_EQ(positions.takeAll().back(), expected.size);
        EXPECT_TRUE(support::waitUntil([&] { return nginx.accessLog().size() >= expected.requests.size(); }));
        EXPECT_EQ(nginx.accessLog(), expected.requests);
    }
}

TEST_F(RangedDownloadTest, FinishesOnlyWithTheRightBytes)
{
    constexpr std::size_t cut = 70'000;
    const std::string gzip = "200 OK\r\nContent-Encoding: gzip";
    const std::string packed = gzipped(video);
    std::string badTrailer = packed;
    badTrailer[packed.size() - 6] ^= 1;
    const std::string another = support::randomBytes(video.size() + 1, 2);

    const Answer whole = always(response("200 OK", video));
    const Answer broken = always(response("200 OK", video, cut));
    const Answer brokenOfUnknownSize = always(response(gzip, packed, cut));
    const Answer rest = [&](std::size_t offset) { return partial(video, offset); };
    const Answer brokenRest = [&](std::size_t offset) { return partial(video, offset, cut); };
    const Answer silence = always("");
    const Answer unavailable = always(response("503 Busy", "error page"));

    struct Case
    {
        const char* name;
        std::vector<Answer> answers;
        DownloadFileEvent outcome;
        int requests;
        std::uint64_t range = unbounded;
    };
    const Case cases[] = {
        {"three breaks", {broken, brokenRest, brokenRest, rest}, Finish, 4},
        {"progress resets the count", {silence, unavailable, broken, unavailable, silence, rest}, Finish, 6},
        {"range ignored", {broken, always(response("200 OK", video, cut / 2)), whole}, Finish, 3},
        {"first range ignored", {whole}, Finish, 1, 999},
        {"gzip resumed", {brokenOfUnknownSize, rest}, Finish, 2},
        {"gzip again", {brokenOfUnknownSize, always(response(gzip, packed))}, Finish, 2},
        {"wrong offset once", {broken, always(partial(video, 1)), rest}, Finish, 3},
        {"wrong offset", {broken, always(partial(video, 1))}, ErrorDownload, 4},
        {"no Content-Range", {broken, always(response("206 Partial", video))}, ErrorDownload, 4},
        {"changed part", {broken, [&](std::size_t offset) { return partial(another, offset); }}, ErrorDownload, 4},
        {"changed whole", {broken, always(response("200 OK", another))}, ErrorDownload, 4},
        {"shorter whole", {brokenOfUnknownSize, always("HTTP/1.1 200 OK\r\n\r\nshort")}, ErrorDownload, 4},
        {"416 at once", {always(response("416 No", ""))}, ErrorDownload, 1},
        {"early 416", {broken, always(response("416 No", ""))}, ErrorDownload, 2},
        {"416 with the size",
         {brokenOfUnknownSize, always(response("416 No\r\nContent-Range: bytes */300000", ""))},
         ErrorDownload,
         2},
        {"bad gzip trailer", {always(response(gzip, badTrailer)), always(response("416 No", ""))}, ErrorDownload, 1},
        {"error page", {unavailable}, ErrorDownload, 3},
    };
    for (const Case& expected : cases) {
        SCOPED_TRACE(expected.name);
        const support::ScriptedPeer peer = serve(expected.answers);
        const auto download = start(urlOf(peer, "https"), 0, expected.range);

        EXPECT_EQ(lastEvent(), expected.outcome);
        EXPECT_EQ(peer.connectionCount(), expected.requests);
        EXPECT_TRUE(expected.outcome == Finish ? output->text() == video : video.starts_with(output->text()));
    }
}

TEST_F(RangedDownloadTest, APauseOutlastsTheRequestThatItInterrupted)
{
    const support::Inbox<bool> paused;
    const Answer failAfterPause = [=](std::size_t) { return paused.next(), std::string(); };
    const support::ScriptedPeer peer = serve({failAfterPause, always(response("200 OK", video))});
    const auto download = start(urlOf(peer, "https"));
    download->pause();
    paused(true);

    EXPECT_EQ(events.next(), Download);
    EXPECT_EQ(events.next(), Pause);
    EXPECT_EQ(output->text(), "");
    download->resume();
    EXPECT_EQ(lastEvent(), Finish);
    EXPECT_TRUE(output->text() == video);
}

TEST_F(RangedDownloadTest, NothingIsWrittenOrRequestedAfterCancelOrRelease)
{
    const support::ScriptedPeer endless(sendForever);
    auto download = start(urlOf(endless));
    positions.next();
    download->cancel();
    const auto canceledOutput = output;
    const std::size_t sizeAtCancel = output->text().size();
    EXPECT_EQ(lastEvent(), Cancel);

    download = start(urlOf(endless));
    EXPECT_EQ(events.next(), Download);
    download.reset();
    httpThread.join();
    EXPECT_TRUE(events.takeAll().empty());
    EXPECT_EQ(canceledOutput->text().size(), sizeAtCancel);
    EXPECT_EQ(endless.connectionCount(), 2);
}

} // namespace
