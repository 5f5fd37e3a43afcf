#include "DownloadTest.h"

#include <corvane/http/download/HttpDownloaderMulti.h>
#include <corvane/http/output/StringOutputStream.h>
#include <corvane/http/text/TextDocument.h>

#include <ctime>
#include <future>
#include <thread>

using namespace corvane;
using namespace corvane::http;
using enum DownloadProgress;
using enum downloader::DownloadResult;

namespace {

constexpr std::uint64_t unbounded = HttpDownloaderMulti::unbounded;

/// What a request asked for.
struct Asked
{
    std::size_t offset = 0;
    bool ranged = false;
    std::string ifRange;
};

/// The bytes of an answer to a request.
using Answer = std::function<std::string(const Asked&)>;

/// How the peer ends each connection after its answer.
enum class Ending
{
    TlsDrop,
    TlsGoodbye,
    PlainClose,
    /// Says nothing more until the client gives up.
    Stall,
};

std::string response(const std::string& statusAndFields, const std::string& body, std::size_t sent = std::string::npos)
{
    return "HTTP/1.1 " + statusAndFields + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
           body.substr(0, sent);
}

/// The resource from `first` on. Each line of `fields` begins with CR LF.
std::string partial(const std::string& resource, std::size_t first, std::size_t sent = std::string::npos,
                    const std::string& fields = {})
{
    return response(format("206 Partial\r\nContent-Range: bytes %1%-%2%/%3%%4%", first, resource.size() - 1,
                           resource.size(), fields),
                    resource.substr(first), sent);
}

Answer always(const std::string& bytes)
{
    return [bytes](const Asked&) { return bytes; };
}

/// A server that keeps `resource` under the validating header line `validator`, such as "ETag: \"1\"", and honours
/// Range and If-Range as the standard asks. It sends `sent` bytes of the body at most.
Answer servedAs(const std::string& resource, const std::string& validator, std::size_t sent = std::string::npos)
{
    return [=](const Asked& asked) {
        const std::string value = validator.substr(validator.find(": ") + 2);
        if (asked.ranged && (asked.ifRange.empty() || asked.ifRange == value))
            return partial(resource, asked.offset, sent, "\r\n" + validator);
        return response("200 OK\r\n" + validator, resource, sent);
    };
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

    /// Gives the answers in turn, the last one again and again, and ends each connection after it as `ending` says.
    /// Keeps the If-Range of each request in `ifRanges`.
    support::ScriptedPeer serve(const std::vector<Answer>& answers, Ending ending = Ending::TlsDrop) const
    {
        return support::ScriptedPeer([=, this](support::PeerConnection& connection) {
            if (ending != Ending::PlainClose)
                connection.startTls(certificate);
            const support::PeerRequest request = connection.readRequest();
            const std::string range = request.header("range");
            if (!range.empty()) {
                EXPECT_EQ(request.header("accept-encoding"), "identity");
            }
            const Asked asked{.offset = range.empty() ? 0 : std::stoul(range.substr(range.find('=') + 1)),
                              .ranged = !range.empty(),
                              .ifRange = request.header("if-range")};
            ifRanges(asked.ifRange);
            offsets(asked.offset);
            connection.write(answers[std::min<std::size_t>(connection.number(), answers.size() - 1)](asked));
            if (ending == Ending::TlsGoodbye)
                connection.finishTls();
            if (ending == Ending::Stall)
                connection.stall();
        });
    }

    static std::string schemeOf(Ending ending) { return ending == Ending::PlainClose ? "http" : "https"; }

    std::string gzipped(const std::string& bytes) const
    {
        support::writeFile(folder / "plain", bytes);
        return support::run({"gzip", "--stdout", folder / "plain"});
    }

    const support::Certificate certificate = support::makeCertificate();
    const support::Inbox<DownloadFileEvent> events;
    const support::Inbox<std::uint64_t> positions;
    const support::Inbox<std::string> ifRanges;
    const support::Inbox<std::size_t> offsets;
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

        EXPECT_EQ(lastEvent(), Success);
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
    const std::string changed = support::randomBytes(video.size(), 3);
    const std::string tagged = "ETag: \"1\"";
    const std::string dated = "Last-Modified: Mon, 01 Jan 2024 00:00:00 GMT";
    const std::string shortWhole = "short";

    const Answer whole = always(response("200 OK", video));
    const Answer broken = always(response("200 OK", video, cut));
    const Answer brokenOfUnknownSize = always(response(gzip, packed, cut));
    const Answer rest = [&](const Asked& asked) { return partial(video, asked.offset); };
    const Answer brokenRest = [&](const Asked& asked) { return partial(video, asked.offset, cut); };
    const Answer restOfUnknownSize = [&](const Asked& asked) {
        return response(format("206 Partial\r\nContent-Range: bytes %1%-%2%/*", asked.offset, video.size() - 1),
                        video.substr(asked.offset));
    };
    const Answer laterPart = [&](const Asked& asked) {
        return asked.ranged ? partial(video, asked.offset + 1'000) : response("200 OK", video);
    };
    // Pieces of 50,000 bytes whose total the server does not tell, and a 416 after the last.
    const Answer piecesOfUnknownSize = [&](const Asked& asked) {
        if (asked.offset >= video.size())
            return response("416 Range Not Satisfiable", "");
        const std::size_t last = std::min(asked.offset + 50'000, video.size()) - 1;
        return response(format("206 Partial\r\nContent-Range: bytes %1%-%2%/*", asked.offset, last),
                        video.substr(asked.offset, last + 1 - asked.offset));
    };
    constexpr std::size_t firstPiece = 0x18000;
    const Answer chunkedThenCut =
        always("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n18000\r\n" + video.substr(0, firstPiece) + "\r\n");
    const Answer endsWithTheConnection = always("HTTP/1.1 200 OK\r\n\r\n" + video.substr(0, firstPiece));
    // The part 70000-79999 with 5,000 other bytes after it, framed by its length or by chunks, and with a length that
    // is not the range's.
    const std::string overlongRange = "206 Partial\r\nContent-Range: bytes 70000-79999/300000";
    const std::string overlongBody = video.substr(cut, 10'000) + support::randomBytes(5'000, 4);
    const Answer overlong = always(response(overlongRange, overlongBody));
    const Answer overlongChunked = always(format(
        "HTTP/1.1 %1%\r\nTransfer-Encoding: chunked\r\n\r\n3a98\r\n%2%\r\n0\r\n\r\n", overlongRange, overlongBody));
    const Answer lengthOfAnotherRange =
        always("HTTP/1.1 " + overlongRange + "\r\nContent-Length: 15000\r\n\r\n" + video.substr(cut, 10'000));
    const Answer rangeBeyondItsTotal =
        always(response("206 Partial\r\nContent-Range: bytes 70000-300000/300000", video.substr(cut) + 'x'));
    const Answer silence = always("");
    const Answer unavailable = always(response("503 Busy", "error page"));

    struct Case
    {
        const char* name;
        std::vector<Answer> answers;
        DownloadFileEvent outcome;
        int requests;
        std::uint64_t range = unbounded;
        Ending ending = Ending::TlsDrop;
        /// What a finished download holds, and a failed one the start of: another version, or else `video`.
        const std::string* saved = nullptr;
    };
    const Case cases[] = {
        {"three breaks", {broken, brokenRest, brokenRest, rest}, Success, 4},
        {"FIN in the body", {broken, rest}, Success, 2, unbounded, Ending::PlainClose},
        {"FIN before the answer", {silence, whole}, Success, 2, unbounded, Ending::PlainClose},
        {"TLS goodbye in the body", {broken, rest}, Success, 2, unbounded, Ending::TlsGoodbye},
        {"TLS goodbye before the answer", {silence, whole}, Success, 2, unbounded, Ending::TlsGoodbye},
        {"early hints", {always("HTTP/1.1 103 Early Hints\r\n\r\n" + response("200 OK", video))}, Success, 1},
        {"progress resets the count", {silence, unavailable, broken, unavailable, silence, rest}, Success, 6},
        {"range ignored", {broken, always(response("200 OK", video, cut / 2)), whole}, Success, 3},
        {"range ignored with the strong tag",
         {servedAs(video, tagged, cut), always(response("200 OK\r\n" + tagged, video))},
         Success,
         2},
        {"another whole after a chunked cut",
         {chunkedThenCut, always(response("200 OK", another))},
         Success,
         2,
         unbounded,
         Ending::TlsDrop,
         &another},
        {"always cut early",
         {always(response("200 OK", video, 100)),
          [&](const Asked& asked) { return partial(video, asked.offset, 100); }},
         DownloadError,
         int(HttpDownloaderMulti::progressWindow)},
        {"first range ignored", {whole}, Success, 1, 999},
        {"gzip resumed", {brokenOfUnknownSize, rest}, Success, 2},
        {"gzip again", {brokenOfUnknownSize, always(response(gzip, packed))}, Success, 2},
        {"part from the start", {broken, always(partial(video, 0))}, Success, 2},
        {"part from an earlier offset", {broken, always(partial(video, 1))}, Success, 2},
        {"part from a later offset", {broken, laterPart}, Success, 3},
        {"part of unknown size", {broken, restOfUnknownSize}, Success, 2},
        {"parts of unknown size", {chunkedThenCut, piecesOfUnknownSize}, Success, 7},
        {"body ended by the connection",
         {endsWithTheConnection, piecesOfUnknownSize},
         Success,
         7,
         unbounded,
         Ending::PlainClose},
        {"part longer than its range", {broken, overlong, rest}, Success, 3},
        {"chunked part longer than its range", {broken, overlongChunked, rest}, Success, 3},
        {"part shorter than its length", {broken, lengthOfAnotherRange, rest}, Success, 3},
        {"range beyond its total", {broken, rangeBeyondItsTotal, rest}, Success, 3},
        {"parts always longer than their range", {broken, overlong}, DownloadError, 4},
        // The server answered, with a place that is not fetched from: that file fails, and its host is not silent.
        {"redirect to plain HTTP",
         {always("HTTP/1.1 302 Found\r\nLocation: http://one.test:1/v\r\nContent-Length: 0\r\n\r\n")},
         DownloadError,
         1},
        {"304 with a Location", {always("HTTP/1.1 304 Not Modified\r\nLocation: /other\r\n\r\n")}, DownloadError, 3},
        {"no Content-Range", {broken, always(response("206 Partial", video))}, DownloadError, 4},
        {"changed part",
         {broken, [&](const Asked& asked) { return partial(another, asked.offset); }},
         Success,
         3,
         unbounded,
         Ending::TlsDrop,
         &another},
        {"changed whole",
         {broken, always(response("200 OK", another))},
         Success,
         2,
         unbounded,
         Ending::TlsDrop,
         &another},
        {"same tag", {servedAs(video, tagged, cut), servedAs(video, tagged)}, Success, 2},
        {"changed tag",
         {servedAs(video, tagged, cut), servedAs(changed, "ETag: \"2\"")},
         Success,
         2,
         unbounded,
         Ending::TlsDrop,
         &changed},
        {"tag dropped",
         {servedAs(video, tagged, cut), always(response("200 OK", changed))},
         Success,
         2,
         unbounded,
         Ending::TlsDrop,
         &changed},
        {"changed weak tag",
         {servedAs(video, "ETag: W/\"1\"", cut), servedAs(changed, "ETag: W/\"2\"")},
         Success,
         3,
         unbounded,
         Ending::TlsDrop,
         &changed},
        {"same date", {servedAs(video, dated, cut), servedAs(video, dated)}, Success, 2},
        {"changed date",
         {servedAs(video, dated, cut), servedAs(changed, "Last-Modified: Tue, 02 Jan 2024 00:00:00 GMT")},
         Success,
         3,
         unbounded,
         Ending::TlsDrop,
         &changed},
        // A whole answer to a resume starts the output over, as nothing proves it the version held.
        {"shorter whole",
         {brokenOfUnknownSize, always("HTTP/1.1 200 OK\r\n\r\n" + shortWhole)},
         DownloadError,
         4,
         unbounded,
         Ending::TlsDrop,
         &shortWhole},
        {"416 at once", {always(response("416 No", ""))}, DownloadError, 1},
        {"early 416", {broken, always(response("416 No", ""))}, DownloadError, 2},
        {"416 with the size",
         {brokenOfUnknownSize, always(response("416 No\r\nContent-Range: bytes */300000", ""))},
         DownloadError,
         2},
        {"bad gzip trailer", {always(response(gzip, badTrailer)), always(response("416 No", ""))}, DownloadError, 1},
        {"error page", {unavailable}, DownloadError, 3},
    };
    for (const Case& expected : cases) {
        SCOPED_TRACE(expected.name);
        const support::ScriptedPeer peer = serve(expected.answers, expected.ending);
        const auto download = start(urlOf(peer, schemeOf(expected.ending)), 0, expected.range);

        EXPECT_EQ(lastEvent(), expected.outcome);
        EXPECT_EQ(peer.connectionCount(), expected.requests);
        const std::string& saved = expected.saved ? *expected.saved : video;
        EXPECT_TRUE(expected.outcome == Success ? output->text() == saved : saved.starts_with(output->text()));
    }
}

TEST_F(RangedDownloadTest, KeepsTheBytesThatCameBeforeACutOrATimeOut)
{
    constexpr std::size_t perConnection = 20'000;
    context.settings()->readTimeout = std::chrono::milliseconds(300);
    for (const Ending ending : {Ending::TlsDrop, Ending::PlainClose, Ending::Stall}) {
        SCOPED_TRACE(static_cast<int>(ending));
        const support::ScriptedPeer peer = serve({servedAs(video, "ETag: \"1\"", perConnection)}, ending);
        const auto download = start(urlOf(peer, schemeOf(ending)));

        EXPECT_EQ(lastEvent(), Success);
        EXPECT_TRUE(output->text() == video);
        std::vector<std::size_t> expected;
        for (std::size_t offset = 0; offset < video.size(); offset += perConnection)
            expected.push_back(offset);
        EXPECT_THAT(offsets.takeAll(), testing::ElementsAreArray(expected));
        ifRanges.takeAll();
    }
}

// A body that trickles in meets no idle time-out: each window that brings too few bytes cuts it, and the rest is
// asked for again, as often as after a cut that brings nothing.
TEST_F(RangedDownloadTest, ABodyThatComesTooSlowlyIsCutAndAskedForAgain)
{
    context.settings()->slowWindow = std::chrono::milliseconds(500);
    context.settings()->slowBytes = 1'000;
    const auto sendEvery = [&](std::size_t piece, std::chrono::milliseconds pause) {
        return [=, this](support::PeerConnection& connection) {
            const support::PeerRequest request = connection.readRequest();
            const std::string range = request.header("range");
            const std::size_t first = range.empty() ? 0 : std::stoul(range.substr(range.find('=') + 1));
            offsets(first);
            const std::string tag = "ETag: \"1\"";
            const std::string answer = first == 0 ? response("200 OK\r\n" + tag, video)
                                                  : partial(video, first, std::string::npos, "\r\n" + tag);
            const std::size_t body = answer.find("\r\n\r\n") + 4;
            connection.write(answer.substr(0, body));
            for (std::size_t at = body; at < answer.size(); at += piece) {
                connection.write(answer.substr(at, piece));
                std::this_thread::sleep_for(pause);
            }
        };
    };
    const support::ScriptedPeer slow(sendEvery(1, std::chrono::milliseconds(20)));
    const auto slowDownload = start(urlOf(slow));
    EXPECT_EQ(lastEvent(), DownloadError);
    EXPECT_EQ(slow.connectionCount(), 3);
    EXPECT_TRUE(video.starts_with(output->text()));
    // Each answer brought a few bytes, which were kept.
    const auto slowOffsets = offsets.takeAll();
    ASSERT_EQ(slowOffsets.size(), 3);
    EXPECT_TRUE(slowOffsets[0] < slowOffsets[1] && slowOffsets[1] < slowOffsets[2]);

    const support::ScriptedPeer steady(sendEvery(20'000, std::chrono::milliseconds(20)));
    const auto steadyDownload = start(urlOf(steady));
    EXPECT_EQ(lastEvent(), Success);
    EXPECT_TRUE(output->text() == video);
    EXPECT_EQ(steady.connectionCount(), 1);
}

// A pause starts the pace's window again, so pauses that come often enough would let a trickle pass every window. The
// body's own deadline, its length at the floor's pace and a window more, cuts it all the same, and the time spent in
// the pauses does not count against it.
TEST_F(RangedDownloadTest, ABodyThatTricklesEndsByItsLengthHoweverOftenItIsPaused)
{
    context.settings()->slowWindow = std::chrono::milliseconds(400);
    context.settings()->slowBytes = 1'000;
    const std::string body = video.substr(0, 1'000);
    const support::ScriptedPeer slow([&](support::PeerConnection& connection) {
        connection.readRequest();
        connection.write("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n");
        for (const char byte : body) {
            connection.write(std::string(1, byte));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const auto download = start(urlOf(slow));
    const std::jthread pauses([&download](const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            download->pause();
            // Long enough for the next byte to be held.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            download->resume();
        }
    });
    EXPECT_EQ(lastEvent(), DownloadError);
    EXPECT_EQ(slow.connectionCount(), 3);
}

// What says it is larger than any resource taken, or grows larger, is refused at once, and only its start is kept.
TEST_F(RangedDownloadTest, AResourceLargerThanAnyTakenFailsAtOnce)
{
    context.settings()->largestResource = 100'000;
    const Answer chunked =
        always("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n493e0\r\n" + video + "\r\n0\r\n\r\n");
    for (const Answer& answer : {always(response("200 OK", video)), chunked}) {
        const support::ScriptedPeer peer = serve({answer});
        const auto download = start(urlOf(peer, "https"));
        EXPECT_EQ(lastEvent(), DownloadError);
        EXPECT_EQ(peer.connectionCount(), 1);
        EXPECT_LE(output->text().size(), 100'000);
    }
}

TEST_F(RangedDownloadTest, AnOutputThatCannotStartOverFailsRatherThanJoinTwoVersions)
{
    /// Passes the bytes on and cannot take them back, as a stream that hashes or sends them elsewhere.
    struct OneWay : OutputStream
    {
        std::uint64_t write(std::uint64_t size, const char* data) override { return bytes.append(data, size), size; }
        boost::system::error_code close() override { return {}; }
        boost::system::error_code flush() override { return {}; }
        std::string bytes;
    };
    const std::string changed = support::randomBytes(video.size(), 3);
    const support::ScriptedPeer peer =
        serve({servedAs(video, "ETag: \"1\"", 70'000), servedAs(changed, "ETag: \"2\"")});
    const auto oneWay = std::make_shared<OneWay>();
    const auto download = HttpDownloaderMulti::create(context, urlOf(peer, "https"), {}, {}, oneWay, events, {});

    EXPECT_EQ(lastEvent(), DownloadError);
    EXPECT_EQ(peer.connectionCount(), 2);
    EXPECT_TRUE(oneWay->bytes == video.substr(0, 70'000));
}

// Only a server that never answers makes a connection failure, which gives up its host. Any answer, a redirect to a
// place that is silent or unknown, headers with no body after them or a reset after them, a redirect that leads back
// to itself, or a certificate that is not to be trusted, fails the one download.
TEST_F(RangedDownloadTest, AServerThatNeverAnswersIsAConnectionFailureAndOneThatAnsweredIsNot)
{
    context.settings()->startTimeout = std::chrono::milliseconds(200);
    context.settings()->readTimeout = std::chrono::milliseconds(200);
    const support::ScriptedPeer silent([](support::PeerConnection& connection) { connection.stall(); });
    const support::ScriptedPeer hangingUp([](support::PeerConnection& connection) { connection.readRequest(); });
    const auto redirectingTo = [](std::string location) {
        return support::ScriptedPeer([location](support::PeerConnection& connection) {
            connection.readRequest();
            connection.write("HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n");
        });
    };
    const support::ScriptedPeer toDeadPort = redirectingTo("http://one.test:1/");
    const support::ScriptedPeer toUnknownName = redirectingTo("http://nobody.invalid/");
    const support::ScriptedPeer headersOnly([](support::PeerConnection& connection) {
        connection.readRequest();
        connection.write("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n");
        connection.stall();
    });
    const support::ScriptedPeer resetAfterStatus([](support::PeerConnection& connection) {
        connection.readRequest();
        connection.write("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n");
        connection.resetOnClose();
    });
    const support::ScriptedPeer loop([](support::PeerConnection& connection) {
        connection.readRequest();
        connection.write("HTTP/1.1 302 Found\r\nLocation: /\r\nContent-Length: 0\r\n\r\n");
    });
    const support::Certificate untrusted = support::makeCertificate(support::CertificateKind::SelfSigned);
    const support::ScriptedPeer badCertificate([&untrusted](support::PeerConnection& connection) {
        connection.startTls(untrusted);
        connection.readRequest();
    });
    const std::pair<std::string, DownloadFileEvent> cases[] = {
        {urlOf(silent), NetworkError},
        {"http://one.test:1/", NetworkError},
        {urlOf(resetAfterStatus), DownloadError},
        {urlOf(loop), DownloadError},
        {urlOf(badCertificate, "https"), DownloadError},
        // It answers, if only by closing the connection.
        {urlOf(hangingUp), DownloadError},
        {urlOf(toDeadPort), DownloadError},
        {urlOf(toUnknownName), DownloadError},
        {urlOf(headersOnly), DownloadError},
    };
    for (const auto& [url, outcome] : cases) {
        SCOPED_TRACE(url);
        const auto download = start(url);
        EXPECT_EQ(lastEvent(), outcome);
    }
    EXPECT_EQ(silent.connectionCount(), 3);
    EXPECT_EQ(hangingUp.connectionCount(), 3);
}

// Once a server has answered, with a redirect or a byte of a header, the way to the body has the pace's window: a
// header that trickles, a redirect to a server that accepts the connection and never reads, one whose handshake is
// late and one that says nothing after it each end the answer as too slow within the window, as a body that trickles
// does, and never as a silent host. A server that has said nothing at all has the whole start time-out, and is silent.
TEST_F(RangedDownloadTest, AWayToTheBodyThatComesTooSlowlyAfterAnAnswerEndsAsSlowAndSilenceStaysSilence)
{
    context.settings()->startTimeout = std::chrono::milliseconds(3'000);
    context.settings()->slowWindow = std::chrono::milliseconds(300);
    context.settings()->slowBytes = 1'000;
    context.settings()->slowAnswerEnds = true;
    // Every script that waits is let go before its peer ends.
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();

    const support::ScriptedPeer tricklingHead([&](support::PeerConnection& connection) {
        connection.startTls(certificate);
        connection.readRequest();
        for (const char byte : std::string("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n")) {
            connection.write(std::string(1, byte));
            if (released.wait_for(std::chrono::milliseconds(100)) == std::future_status::ready)
                return;
        }
    });
    const support::NeverReadingPeer neverReading;
    const support::ScriptedPeer lateHandshake([&](support::PeerConnection& connection) {
        released.wait();
        connection.startTls(certificate);
    });
    const support::ScriptedPeer silentAfterHandshake([&](support::PeerConnection& connection) {
        connection.startTls(certificate);
        connection.stall();
    });
    const auto redirectingTo = [&](std::string location) {
        return support::ScriptedPeer([&, location](support::PeerConnection& connection) {
            connection.startTls(certificate);
            connection.readRequest();
            connection.write("HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n");
        });
    };
    const support::ScriptedPeer toNeverReading =
        redirectingTo("https://one.test:" + std::to_string(neverReading.port()) + "/");
    const support::ScriptedPeer toLateHandshake = redirectingTo(urlOf(lateHandshake, "https"));
    const support::ScriptedPeer toSilence = redirectingTo(urlOf(silentAfterHandshake, "https"));

    const struct
    {
        const char* what;
        const support::ScriptedPeer& peer;
        DownloadFileEvent outcome;
        int connections;
    } cases[] = {
        {"a header that trickles", tricklingHead, SlowAnswer, 1},
        {"a redirect to a server that never reads", toNeverReading, SlowAnswer, 1},
        {"a redirect to a late handshake", toLateHandshake, SlowAnswer, 1},
        {"a redirect to a server silent after its handshake", toSilence, SlowAnswer, 1},
        {"a server silent after its handshake", silentAfterHandshake, NetworkError, 3},
    };
    for (const auto& [what, peer, outcome, connections] : cases) {
        SCOPED_TRACE(what);
        const int before = peer.connectionCount();
        const auto download = start(urlOf(peer, "https"));
        EXPECT_EQ(lastEvent(), outcome);
        EXPECT_EQ(peer.connectionCount() - before, connections);
    }
    release.set_value();
}

// The first bytes of a picture may hold no byte that text never has: a JPEG's first four do not. An answer cut or cut
// as too slow before the judged size has come is no verdict on the file, which is asked for again from where it was,
// and comes whole; a text page of the same length as a whole answer is still refused.
TEST_F(RangedDownloadTest, AnAnswerCutBeforeItsFirstBytesCanBeJudgedIsResumedNotRefused)
{
    context.settings()->slowWindow = std::chrono::milliseconds(300);
    context.settings()->slowBytes = 4'000;
    const std::string picture = "\xFF\xD8\xFF\xE0" + std::string(40, 'J') + video;
    const std::string tag = "\r\nETag: \"1\"\r\nContent-Type: image/jpeg";
    const auto cutAfter = [&](std::size_t sent, Ending ending) {
        return serve({always(response("200 OK" + tag, picture, sent)), servedAs(picture, "ETag: \"1\"")}, ending);
    };
    const struct
    {
        const char* what;
        std::size_t sent;
        Ending ending;
    } cases[] = {
        {"cut after 3 bytes", 3, Ending::TlsDrop},     {"cut after 4 bytes", 4, Ending::TlsGoodbye},
        {"cut after 20 bytes", 20, Ending::TlsDrop},   {"stalled after 9 bytes", 9, Ending::Stall},
        {"stalled after 44 bytes", 44, Ending::Stall},
    };
    const auto isMedia = [](const HttpHeaders& headers, std::string_view head) { return !IsTextAnswer(headers, head); };
    for (const auto& [what, sent, ending] : cases) {
        SCOPED_TRACE(what);
        const support::ScriptedPeer peer = cutAfter(sent, ending);
        output = std::make_shared<StringOutputStream>();
        const auto download = HttpDownloaderMulti::create(context, urlOf(peer, "https"), {}, {}, output, events, {},
                                                          nextDownloaderId(), 0, unbounded, isMedia);
        EXPECT_EQ(lastEvent(), Success);
        EXPECT_TRUE(output->text() == picture);
        EXPECT_EQ(peer.connectionCount(), 2);
    }

    const support::ScriptedPeer page = serve({always(response("200 OK" + tag, picture.substr(4, 40)))});
    output = std::make_shared<StringOutputStream>();
    const auto refused = HttpDownloaderMulti::create(context, urlOf(page, "https"), {}, {}, output, events, {},
                                                     nextDownloaderId(), 0, unbounded, isMedia);
    EXPECT_EQ(lastEvent(), DownloadError);
    EXPECT_EQ(page.connectionCount(), 1);
    EXPECT_TRUE(output->text().empty());
}

// A server that answers 429 or 503 is left alone for as long as its Retry-After says, in seconds or as a date, within
// the settings' bounds: at least the short pause, where it says nothing, "now" or something unreadable, and no more
// than the longest, where it says a day or more than a number holds. A download that sets such a file aside ends at
// once, and the next download of the resource waits out the rest of the pause before its first request.
TEST_F(RangedDownloadTest, ABusyServerIsLeftAloneForItsRetryAfterWithinBounds)
{
    using namespace std::chrono;
    context.settings()->busyPause = milliseconds(300);
    context.settings()->longestBusyPause = milliseconds(1'500);
    const std::string inThreeSeconds = "a date three seconds after the answer";
    const auto threeSecondsOn = [] {
        const std::time_t at = system_clock::to_time_t(system_clock::now()) + 3;
        std::tm parts{};
        gmtime_r(&at, &parts);
        char text[64];
        std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &parts);
        return std::string(text);
    };
    const struct
    {
        std::string status;
        std::string retryAfter;
        milliseconds pause;
    } cases[] = {
        {"429 Too Many Requests", "", milliseconds(300)},
        {"503 Service Unavailable", "0", milliseconds(300)},
        {"429 Too Many Requests", "1", milliseconds(1'000)},
        {"503 Service Unavailable", "86400", milliseconds(1'500)},
        {"429 Too Many Requests", std::string(40, '9'), milliseconds(1'500)},
        {"503 Service Unavailable", "soon", milliseconds(300)},
        // Whole seconds, counted from the second in which the answer is made.
        {"429 Too Many Requests", inThreeSeconds, milliseconds(1'500)},
    };
    for (const bool setAside : {false, true}) {
        context.settings()->slowAnswerEnds = setAside;
        for (std::size_t index = 0; index < std::size(cases); ++index) {
            const auto& [status, retryAfter, pause] = cases[index];
            SCOPED_TRACE(status + ", Retry-After: " + retryAfter + (setAside ? ", set aside" : ""));
            const support::Inbox<steady_clock::time_point> asked;
            const support::Inbox<steady_clock::time_point> answered;
            const support::ScriptedPeer peer([&](support::PeerConnection& connection) {
                connection.startTls(certificate);
                connection.readRequest();
                asked(steady_clock::now());
                if (connection.number() > 0)
                    return connection.write(response("200 OK", video));
                const std::string value = retryAfter == inThreeSeconds ? threeSecondsOn() : retryAfter;
                const std::string field = value.empty() ? "" : "\r\nRetry-After: " + value;
                connection.write(response(status + field, "<html>come back later</html>"));
                answered(steady_clock::now());
            });
            // Each case a resource of its own, which no pause of an earlier case holds.
            const std::string url = urlOf(peer, "https") + (setAside ? "aside" : "held") + std::to_string(index);
            auto download = start(url);
            if (setAside) {
                EXPECT_EQ(lastEvent(), SlowAnswer);
                EXPECT_EQ(peer.connectionCount(), 1);
                download = start(url);
            }
            EXPECT_EQ(lastEvent(), Success);
            EXPECT_TRUE(output->text() == video);
            EXPECT_EQ(peer.connectionCount(), 2);
            const steady_clock::time_point busy = answered.next();
            asked.next();
            EXPECT_GE(asked.next() - busy, pause);
        }
    }
}

TEST_F(RangedDownloadTest, ResumesOnlyTheVersionWhoseBytesItHolds)
{
    const std::string date = "Mon, 01 Jan 2024 00:00:00 GMT";
    const std::string modified = "\r\nLast-Modified: " + date;
    const std::string later = "\r\nDate: Mon, 01 Jan 2024 00:00:01 GMT";
    const std::string sameSecond = "\r\nDate: " + date;
    const std::pair<std::string, std::string> cases[] = {
        {"\r\nETag: \"1\"" + modified + later, "\"1\""},
        // A weak tag may stay when the bytes change.
        {"\r\nETag: W/\"1\"" + modified + later, date},
        {"\r\nETag: W/\"1\"", ""},
        {modified + later, date},
        // A resource changed twice in that second has had the date twice.
        {modified + sameSecond, ""},
        {modified, ""},
        {"", ""},
    };
    for (const auto& [fields, ifRange] : cases) {
        SCOPED_TRACE(fields);
        const Answer rest = [&](const Asked& asked) { return partial(video, asked.offset, std::string::npos, fields); };
        const support::ScriptedPeer peer = serve({always(response("200 OK" + fields, video, 70'000)), rest});
        const auto download = start(urlOf(peer, "https"));

        EXPECT_EQ(lastEvent(), Success);
        EXPECT_THAT(ifRanges.takeAll(), testing::ElementsAre("", ifRange));
    }
}

TEST_F(RangedDownloadTest, APauseOutlastsTheRequestThatItInterrupted)
{
    const support::Inbox<bool> paused;
    const Answer failAfterPause = [=](const Asked&) { return paused.next(), std::string(); };
    const support::ScriptedPeer peer = serve({failAfterPause, always(response("200 OK", video))});
    const auto download = start(urlOf(peer, "https"));
    download->pause();
    paused(true);

    EXPECT_EQ(events.next(), Download);
    EXPECT_EQ(events.next(), Pause);
    EXPECT_EQ(output->text(), "");
    download->resume();
    EXPECT_EQ(lastEvent(), Success);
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
    EXPECT_EQ(lastEvent(), Canceled);

    download = start(urlOf(endless));
    EXPECT_EQ(events.next(), Download);
    download.reset();
    httpThread.join();
    EXPECT_TRUE(events.takeAll().empty());
    EXPECT_EQ(canceledOutput->text().size(), sizeAtCancel);
    EXPECT_EQ(endless.connectionCount(), 2);
}

TEST_F(RangedDownloadTest, ACancelIsHeardOnceEvenWhenTheDownloadIsLetGoAtOnce)
{
    const support::ScriptedPeer endless(sendForever);
    auto download = start(urlOf(endless));
    positions.next();
    download->cancel();
    download.reset();
    EXPECT_EQ(lastEvent(), Canceled);

    httpThread.join();
    EXPECT_TRUE(events.takeAll().empty());
}

} // namespace
