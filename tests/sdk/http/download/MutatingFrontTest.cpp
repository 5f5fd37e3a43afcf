#include "DownloadTest.h"

#include <corvane/http/download/DownloadManager.h>
#include <corvane/http/download/HttpDownloaderMulti.h>
#include <corvane/http/output/StringOutputStream.h>
#include <corvane/http/text/TextDocument.h>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <future>
#include <mutex>
#include <numeric>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <thread>

using namespace corvane;
using namespace corvane::http;
using enum DownloadProgress;
using enum downloader::DownloadResult;

namespace {

/// Seeds in the suite's run; FRONT_SEEDS asks for more, and FRONT_SEED runs one again.
constexpr unsigned defaultSeedCount = 300;
/// More requests than this for one file is a download that does not know when to stop.
constexpr int requestLimit = 100;

/// One answer as the front will send it: the server's own, then changed.
struct Answer
{
    std::string status = "200 OK";
    std::vector<std::string> fields;
    std::string body;
    enum class Framing
    {
        Length,
        Chunked,
        Connection,
    } framing = Framing::Length;
    /// Sends this many bytes of the body, then ends the connection or, with `stall`, falls silent.
    std::optional<std::size_t> sentBody;
    bool stall = false;
    std::string lineEnd = "\r\n";
    /// Transfer codings applied to the body in this order, with chunked after them for chunked framing.
    std::vector<std::string> transferCodings;
    /// Sends the body a few bytes at a time, with this pause between them.
    std::optional<std::chrono::milliseconds> trickle;
};

/// What the request asked for: everything, or the bytes from `first` to `last` (to the end where it has none).
struct Asked
{
    bool ranged = false;
    std::uint64_t first = 0;
    std::optional<std::uint64_t> last;
};

Asked askedBy(const support::PeerRequest& request)
{
    const std::string range = request.header("range");
    if (range.empty())
        return {};
    const std::size_t dash = range.find('-');
    const std::string last = range.substr(dash + 1);
    return {.ranged = true,
            .first = std::stoull(range.substr(range.find('=') + 1, dash)),
            .last = last.empty() ? std::nullopt : std::optional(std::stoull(last))};
}

/// A server that keeps `file` under one ETag and honours Range as the standard asks.
Answer honestAnswer(const std::string& file, const Asked& asked)
{
    Answer answer{.fields = {"ETag: \"1\"", "Content-Type: video/mp4"}};
    if (!asked.ranged) {
        answer.body = file;
        return answer;
    }
    if (asked.first >= file.size()) {
        answer.status = "416 Range Not Satisfiable";
        answer.fields.push_back("Content-Range: bytes */" + std::to_string(file.size()));
        return answer;
    }
    const std::uint64_t last = std::min<std::uint64_t>(asked.last.value_or(file.size() - 1), file.size() - 1);
    answer.status = "206 Partial Content";
    answer.fields.push_back(format("Content-Range: bytes %1%-%2%/%3%", asked.first, last, file.size()));
    answer.body = file.substr(asked.first, last - asked.first + 1);
    return answer;
}

/// The ways in which the front changes an answer.
enum class Change
{
    Cut,
    StallInTheBody,
    StallBeforeTheAnswer,
    Chunked,
    EndedByTheConnection,
    BareLineFeeds,
    TextType,
    LongerThanItsRange,
    LengthOfAnotherRange,
    RangeStartingEarlier,
    RangeStartingLater,
    TotalChanged,
    Multipart,
    TwoLengths,
    ServerError,
    NotModifiedWithLocation,
    RedirectToPlainHttp,
    RedirectToItself,
    RangeIgnored,
    Count,
};

std::string contentRange(std::uint64_t first, std::uint64_t last, std::uint64_t total)
{
    return format("Content-Range: bytes %1%-%2%/%3%", first, last, total);
}

void dropFields(Answer& answer, std::string_view prefix)
{
    std::erase_if(answer.fields, [&](const std::string& field) { return field.starts_with(prefix); });
}

/// Makes a part answer begin at `first` with the file's own bytes, and end where it did.
void startRangeAt(std::uint64_t first, Answer& answer, const std::string& file, const Asked& asked)
{
    const std::uint64_t last = asked.first + answer.body.size() - 1;
    answer.body = file.substr(first, last - first + 1);
    dropFields(answer, "Content-Range");
    answer.fields.push_back(contentRange(first, last, file.size()));
}

/// Changes `answer` to the request `asked` of `file` as `change` says; some changes keep to partial answers.
void apply(Change change, Answer& answer, const std::string& file, const Asked& asked, std::mt19937& random)
{
    const auto below = [&](std::size_t bound) { return bound == 0 ? 0 : std::size_t(random() % bound); };
    const bool part = answer.status.starts_with("206");
    switch (change) {
    case Change::Cut:
        answer.sentBody = below(answer.body.size() + 1);
        break;
    case Change::StallInTheBody:
        answer.sentBody = below(answer.body.size() + 1);
        answer.stall = true;
        break;
    case Change::StallBeforeTheAnswer:
        // An answer without a status line is no answer at all.
        answer = {};
        answer.status.clear();
        break;
    case Change::Chunked:
        answer.framing = Answer::Framing::Chunked;
        break;
    case Change::EndedByTheConnection:
        answer.framing = Answer::Framing::Connection;
        break;
    case Change::BareLineFeeds:
        answer.lineEnd = "\n";
        break;
    case Change::TextType:
        dropFields(answer, "Content-Type");
        answer.fields.push_back("Content-Type: text/plain");
        break;
    case Change::LongerThanItsRange:
        if (part)
            answer.body += support::randomBytes(1 + below(5'000), random());
        break;
    case Change::LengthOfAnotherRange:
        if (part)
            answer.fields.push_back("Content-Length: " + std::to_string(answer.body.size() + 1 + below(100)));
        break;
    case Change::RangeStartingEarlier:
        if (part && asked.first > 0)
            startRangeAt(asked.first - 1 - below(asked.first), answer, file, asked);
        break;
    case Change::RangeStartingLater:
        if (part && answer.body.size() > 1)
            startRangeAt(asked.first + 1 + below(answer.body.size() - 1), answer, file, asked);
        break;
    case Change::TotalChanged:
        if (part) {
            dropFields(answer, "Content-Range");
            answer.fields.push_back(
                contentRange(asked.first, asked.first + answer.body.size() - 1, file.size() + 1 + below(1'000)));
        }
        break;
    case Change::Multipart:
        if (part) {
            dropFields(answer, "Content-Range");
            dropFields(answer, "Content-Type");
            answer.fields.push_back("Content-Type: multipart/byteranges; boundary=x");
            answer.body = "--x\r\n" + contentRange(asked.first, asked.first + answer.body.size() - 1, file.size()) +
                          "\r\n\r\n" + answer.body + "\r\n--x--\r\n";
        }
        break;
    case Change::TwoLengths:
        answer.fields.push_back("Content-Length: " + std::to_string(answer.body.size() + 1));
        break;
    case Change::ServerError:
        answer = {.status = "503 Busy", .body = "<html>come back later</html>"};
        break;
    case Change::NotModifiedWithLocation:
        answer = {.status = "304 Not Modified", .fields = {"Location: /elsewhere"}};
        break;
    case Change::RedirectToPlainHttp:
        answer = {.status = "302 Found", .fields = {"Location: http://one.test:1/file"}};
        break;
    case Change::RedirectToItself:
        answer = {.status = "302 Found", .fields = {"Location: /file?again"}};
        break;
    case Change::RangeIgnored:
        if (asked.ranged)
            answer = honestAnswer(file, {});
        break;
    case Change::Count:
        break;
    }
}

/// Where a seed may send every request for its file, after the front's own answer: the file fails, and since its host
/// did answer, it must not fail as a host that is silent.
enum class Detour
{
    UnknownName,
    DeadEdge,
    HeadersThenSilence,
    Count,
};

/// One seed in four has a detour, chosen by a random sequence of its own so that the other seeds stay as they were.
std::optional<Detour> detourOf(unsigned seed)
{
    std::mt19937 random(seed * 31 + 1);
    return random() % 4 == 0 ? std::optional(Detour(random() % unsigned(Detour::Count))) : std::nullopt;
}

Answer detoured(Detour detour)
{
    switch (detour) {
    case Detour::UnknownName:
        return {.status = "302 Found", .fields = {"Location: https://nobody.invalid/file"}};
    case Detour::DeadEdge:
        return {.status = "302 Found", .fields = {"Location: https://one.test:1/file"}};
    case Detour::HeadersThenSilence:
        return {.fields = {"Content-Type: video/mp4", "Content-Length: 10"}, .sentBody = 0, .stall = true};
    case Detour::Count:
        break;
    }
    return {};
}

/// The ways in which the front changes the answer to a resume, the codings of a body or its pace.
enum class TransferChange
{
    WholeAnswer,
    WholeAnswerWithoutValidator,
    TextPage,
    NewLengthCut,
    GzipCoding,
    DeflateThenGzipCodings,
    CodingsInAnOrderNoServerSends,
    StallAfterTheHeaders,
    Trickle,
    Count,
};

/// A login page that a server sends instead of the file.
std::string loginPage()
{
    std::string page = "<!DOCTYPE html><html><head><title>Log in</title></head><body>";
    while (page.size() < 10'000)
        page += "<p>Log in to see this video.</p>";
    return page + "</body></html>";
}

void applyTransferChange(TransferChange change, Answer& answer, const std::string& file, const Asked& asked,
                         std::mt19937& random)
{
    switch (change) {
    case TransferChange::WholeAnswer:
        if (asked.ranged)
            answer = honestAnswer(file, {});
        break;
    case TransferChange::WholeAnswerWithoutValidator:
        answer = honestAnswer(file, {});
        dropFields(answer, "ETag");
        break;
    case TransferChange::TextPage:
        answer = {.fields = {"Content-Type: text/html; charset=utf-8"}, .body = loginPage()};
        break;
    case TransferChange::NewLengthCut:
        // Cut, so that the other version can never be whole.
        answer = honestAnswer(file + support::randomBytes(1 + random() % 1'000, random()), {});
        answer.sentBody = random() % answer.body.size();
        break;
    case TransferChange::GzipCoding:
        answer.transferCodings = {"gzip"};
        break;
    case TransferChange::DeflateThenGzipCodings:
        answer.transferCodings = {"deflate", "gzip"};
        break;
    case TransferChange::CodingsInAnOrderNoServerSends:
        answer.framing = Answer::Framing::Connection;
        answer.fields.push_back("Transfer-Encoding: chunked, gzip");
        break;
    case TransferChange::StallAfterTheHeaders:
        answer.sentBody = 0;
        answer.stall = true;
        break;
    case TransferChange::Trickle:
        answer.trickle = std::chrono::milliseconds(1 + random() % 20);
        break;
    case TransferChange::Count:
        break;
    }
}

/// The ways in which the front changes the time of a phase of its answer, or the length of its first bytes. Each of
/// them, but the short first bytes, makes the answer too slow for the pace.
enum class TimingChange
{
    RedirectToAServerThatNeverReads,
    RedirectToALateHandshake,
    TricklingHead,
    StallInTheHead,
    TricklingBody,
    ShortFirstBytes,
    Count,
};

/// The time of the phases of one answer: what the front does before it answers, and how it sends the answer's head.
struct Timing
{
    /// Sends the head a byte at a time, with this pause between them.
    std::optional<std::chrono::milliseconds> headTrickle;
    /// Sends this many bytes of the head, then falls silent.
    std::optional<std::size_t> sentHead;
};

/// The peers to which the front redirects for a slow connection or handshake: the second holds each handshake back
/// until the client has given up on it, or the peer ends.
struct SlowEdges
{
    explicit SlowEdges(const support::Certificate& certificate)
        : lateHandshake([this, &certificate](support::PeerConnection& connection) {
              released.wait();
              connection.startTls(certificate);
              connection.readRequest();
          })
    {}
    ~SlowEdges() { release.set_value(); }

    const support::NeverReadingPeer neverReading;
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    const support::ScriptedPeer lateHandshake;
};

void applyTimingChange(TimingChange change, Answer& answer, Timing& timing, const SlowEdges& edges,
                       std::mt19937& random)
{
    switch (change) {
    case TimingChange::RedirectToAServerThatNeverReads:
        answer = {.status = "302 Found",
                  .fields = {"Location: https://one.test:" + std::to_string(edges.neverReading.port()) + "/file"}};
        break;
    case TimingChange::RedirectToALateHandshake:
        answer = {.status = "302 Found",
                  .fields = {"Location: https://one.test:" + std::to_string(edges.lateHandshake.port()) + "/file"}};
        break;
    case TimingChange::TricklingHead:
        timing.headTrickle = std::chrono::milliseconds(20 + random() % 30);
        break;
    case TimingChange::StallInTheHead:
        timing.sentHead = 1 + random() % 20;
        break;
    case TimingChange::TricklingBody:
        answer.trickle = std::chrono::milliseconds(5 + random() % 20);
        break;
    case TimingChange::ShortFirstBytes:
        answer.sentBody = std::min<std::size_t>(answer.body.size(), 1 + random() % 64);
        break;
    case TimingChange::Count:
        break;
    }
}

bool makesItSlow(TimingChange change)
{
    return change != TimingChange::ShortFirstBytes;
}

/// `data` in the zlib format given, as the transfer coding of that name has it.
std::string packed(std::string data, const std::string& coding)
{
    constexpr int gzipWrapper = 16;
    z_stream zlib{};
    deflateInit2(&zlib, Z_DEFAULT_COMPRESSION, Z_DEFLATED, MAX_WBITS + (coding == "gzip" ? gzipWrapper : 0),
                 MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY);
    std::string result(deflateBound(&zlib, data.size()), '\0');
    zlib.next_in = reinterpret_cast<Bytef*>(data.data());
    zlib.avail_in = static_cast<uInt>(data.size());
    zlib.next_out = reinterpret_cast<Bytef*>(result.data());
    zlib.avail_out = static_cast<uInt>(result.size());
    deflate(&zlib, Z_FINISH);
    result.resize(zlib.total_out);
    deflateEnd(&zlib);
    return result;
}

/// Applies the answer's transfer codings to its body, and names them in its fields. A body so coded has no length of
/// its own: chunks or the connection end it.
void encodeForTransfer(Answer& answer)
{
    if (answer.transferCodings.empty())
        return;
    std::string codings;
    for (const std::string& coding : answer.transferCodings) {
        answer.body = packed(answer.body, coding);
        codings += (codings.empty() ? "" : ", ") + coding;
    }
    if (answer.framing == Answer::Framing::Length)
        answer.framing = Answer::Framing::Connection;
    dropFields(answer, "Content-Length");
    // Chunked framing names them with its own coding.
    if (answer.framing == Answer::Framing::Connection)
        answer.fields.push_back("Transfer-Encoding: " + codings);
    if (answer.sentBody)
        answer.sentBody = std::min(*answer.sentBody, answer.body.size());
}

/// Writes `body` a few bytes at a time until the client goes, which ends the script.
void trickle(support::PeerConnection& connection, std::string_view body, std::chrono::milliseconds pause)
{
    constexpr std::size_t piece = 3;
    for (std::size_t at = 0; at < body.size(); at += piece) {
        connection.write(body.substr(at, piece));
        std::this_thread::sleep_for(pause);
    }
}

std::string hex(std::size_t value)
{
    std::ostringstream text;
    text << std::hex << value;
    return text.str();
}

/// Writes the head as `timing` says: at once, a byte at a time, or in part and then nothing.
void sendHead(support::PeerConnection& connection, const std::string& head, const Timing& timing)
{
    if (timing.sentHead) {
        connection.write(std::string_view(head).substr(0, *timing.sentHead));
        connection.stall();
    }
    if (!timing.headTrickle)
        return connection.write(head);
    for (const char byte : head) {
        connection.write(std::string_view(&byte, 1));
        std::this_thread::sleep_for(*timing.headTrickle);
    }
}

void send(support::PeerConnection& connection, const Answer& answer, std::mt19937& random, const Timing& timing = {})
{
    if (answer.status.empty())
        connection.stall();
    const std::string& end = answer.lineEnd;
    std::string head = "HTTP/1.1 " + answer.status + end;
    for (const std::string& field : answer.fields)
        head += field + end;
    const bool hasLength = std::ranges::any_of(
        answer.fields, [](const std::string& field) { return field.starts_with("Content-Length"); });
    if (answer.framing == Answer::Framing::Length && !hasLength)
        head += "Content-Length: " + std::to_string(answer.body.size()) + end;
    if (answer.framing == Answer::Framing::Chunked) {
        std::string codings;
        for (const std::string& coding : answer.transferCodings)
            codings += coding + ", ";
        head += "Transfer-Encoding: " + codings + "chunked" + end;
    }
    sendHead(connection, head + end, timing);

    const std::string body = answer.body.substr(0, answer.sentBody.value_or(std::string::npos));
    std::string wire;
    if (answer.framing != Answer::Framing::Chunked) {
        wire = body;
    } else {
        const std::size_t chunk = 1 + random() % 20'000;
        for (std::size_t at = 0; at < body.size(); at += chunk) {
            const std::string piece = body.substr(at, chunk);
            wire += hex(piece.size()) + "\r\n" + piece + "\r\n";
        }
        if (!answer.sentBody)
            wire += "0\r\n\r\n";
    }
    if (answer.trickle)
        trickle(connection, wire, *answer.trickle);
    else
        connection.write(wire);
    if (answer.stall)
        connection.stall();
}

/// The seeds of a run: FRONT_SEED alone, or FRONT_SEEDS of them, or `count` by default.
std::vector<unsigned> seedsOf(unsigned count)
{
    if (const char* one = std::getenv("FRONT_SEED"))
        return {static_cast<unsigned>(std::stoul(one))};
    if (const char* asked = std::getenv("FRONT_SEEDS"))
        count = static_cast<unsigned>(std::stoul(asked));
    std::vector<unsigned> seeds(count);
    std::iota(seeds.begin(), seeds.end(), 1u);
    return seeds;
}

/// A file of the seed's size. A third begin as a picture does whose first bytes hold nothing that text never has, so
/// that a few first bytes alone could pass for text.
std::string fileOf(unsigned seed, std::mt19937& random)
{
    std::string file = support::randomBytes(1 + random() % 150'000, seed);
    if (seed % 3 == 0)
        file.replace(0, std::min<std::size_t>(file.size(), 64),
                     ("\xFF\xD8\xFF\xE0" + std::string(60, 'J')).substr(0, file.size()));
    return file;
}

class MutatingFrontTest : public DownloadTest
{
protected:
    MutatingFrontTest()
    {
        context.settings()->startTimeout = std::chrono::milliseconds(300);
        context.settings()->readTimeout = std::chrono::milliseconds(300);
        context.settings()->slowWindow = std::chrono::milliseconds(300);
        context.settings()->slowBytes = 4'000;
        context.settings()->busyPause = std::chrono::milliseconds(50);
    }

    /// What the download of one seed's file came to.
    struct Run
    {
        DownloadFileEvent outcome;
        bool exact;
        int requests;
        std::optional<Detour> detour;
        /// By connection, whether the front sent a status line on it.
        std::vector<bool> answered;
    };

    Run download(unsigned seed)
    {
        std::mt19937 random(seed);
        const std::string file = fileOf(seed, random);
        const std::uint64_t rangeSize = random() % 2 == 0 ? HttpDownloaderMulti::unbounded : 20'000 + random() % 40'000;

        const std::optional<Detour> detour = detourOf(seed);
        const SlowEdges edges(certificate);
        std::mutex answeredMutex;
        std::vector<bool> answered;
        const support::ScriptedPeer front([&, seed](support::PeerConnection& connection) {
            std::mt19937 answerRandom(seed * 7919 + static_cast<unsigned>(connection.number()));
            connection.startTls(certificate);
            const Asked asked = askedBy(connection.readRequest());
            Answer answer = honestAnswer(file, asked);
            // Half of the answers are the server's own; the others have one or two changes.
            for (int changes = answerRandom() % 4 == 0 ? 2 : answerRandom() % 2; changes > 0; --changes)
                apply(Change(answerRandom() % unsigned(Change::Count)), answer, file, asked, answerRandom);
            // A quarter change in their transfer besides.
            if (answerRandom() % 4 == 0) {
                applyTransferChange(TransferChange(answerRandom() % unsigned(TransferChange::Count)), answer, file,
                                    asked, answerRandom);
            }
            // A sixth change the time of a phase, or the length of their first bytes, by a sequence of their own.
            Timing timing;
            std::mt19937 timingRandom(seed * 104729 + static_cast<unsigned>(connection.number()));
            if (timingRandom() % 6 == 0) {
                applyTimingChange(TimingChange(timingRandom() % unsigned(TimingChange::Count)), answer, timing, edges,
                                  timingRandom);
            }
            if (detour)
                answer = detoured(*detour);
            noteAnswered(answeredMutex, answered, static_cast<std::size_t>(connection.number()),
                         !answer.status.empty());
            encodeForTransfer(answer);
            send(connection, answer, answerRandom, timing);
        });

        const support::Inbox<DownloadFileEvent> events;
        const auto output = std::make_shared<StringOutputStream>();
        // As a media file is checked: by the first bytes of each answer.
        const auto isMedia = [](const HttpHeaders& headers, std::string_view head) {
            return !IsTextAnswer(headers, head);
        };
        const auto downloader = HttpDownloaderMulti::create(context, urlOf(front, "https") + "file", {}, {}, output,
                                                            events, {}, nextDownloaderId(), 0, rangeSize, isMedia);
        DownloadFileEvent outcome = events.next();
        while (outcome == Download || outcome == Pause)
            outcome = events.next();
        const std::lock_guard lock(answeredMutex);
        return {outcome, output->text() == file, front.connectionCount(), detour, answered};
    }

    static void noteAnswered(std::mutex& mutex, std::vector<bool>& answered, std::size_t connection, bool status)
    {
        const std::lock_guard lock(mutex);
        answered.resize(std::max(answered.size(), connection + 1));
        answered[connection] = status;
    }

    /// A download may fail as one that met no answer only if its last requests really met none: the front's last
    /// connections, one for each request, each went without a status line.
    bool failsAsSilentOnlyAfterSilence(const Run& run) const
    {
        const auto attempts = static_cast<std::size_t>(context.settings()->attemptsInARow);
        if (run.outcome != NetworkError)
            return true;
        return run.answered.size() >= attempts &&
               std::none_of(run.answered.end() - static_cast<std::ptrdiff_t>(attempts), run.answered.end(),
                            [](bool status) { return status; });
    }

    const support::Certificate certificate = support::makeCertificate();
};

// A TLS front with a file of its own answers each request as an honest server would, and changes half of the answers
// in one or two ways: ranges and their lengths, framing, line ends, types, cuts, stalls, statuses and redirects. A
// quarter of the answers change besides in their transfer: a whole answer or a login page to a resume, another length,
// transfer codings, a stall after the headers, a body that trickles. A sixth change the time of a phase (a redirect to
// a server that never reads or to a late handshake, a head that trickles or stalls, a body that trickles) or send only
// a few first bytes, of files of which a third begin as text might. A quarter of the seeds send every request on to a
// name nobody resolves or a port nobody listens on, or give headers and then nothing. Whatever it does, a download
// that finishes holds exactly the file's bytes, every download ends within a bounded number of requests, and only one
// whose last requests met no answer at all fails as if its host were silent.
TEST_F(MutatingFrontTest, AFileNamedDoneHasExactlyTheServedBytes)
{
    const std::vector<unsigned> seeds = seedsOf(defaultSeedCount);

    std::size_t finished = 0;
    for (const unsigned seed : seeds) {
        const Run run = download(seed);
        SCOPED_TRACE("run again with FRONT_SEED=" + std::to_string(seed));
        EXPECT_TRUE(run.outcome == Success || run.outcome == DownloadError || run.outcome == NetworkError)
            << run.outcome;
        if (run.outcome == Success) {
            EXPECT_TRUE(run.exact);
            ++finished;
        }
        EXPECT_LE(run.requests, requestLimit);
        EXPECT_TRUE(failsAsSilentOnlyAfterSilence(run)) << "a host that answered is taken as silent";
        if (run.detour) {
            EXPECT_EQ(run.outcome, DownloadError) << "detour " << static_cast<int>(*run.detour);
        }
    }
    // Most answers are sound, so most files without a detour arrive: a front that fails everything would prove nothing.
    const auto detoured = std::ranges::count_if(seeds, [](unsigned seed) { return detourOf(seed).has_value(); });
    EXPECT_GT(finished * 2, seeds.size() - static_cast<std::size_t>(detoured));
}

/// Seeds of the walk in the suite's run; FRONT_SEEDS asks for more, and FRONT_SEED runs one again.
constexpr unsigned defaultWalkSeedCount = 30;
constexpr int walkFiles = 4;
/// How many answers too slow, or busy, a file meets before its owner gives it up, as the core's does.
constexpr int slowAnswersPerFile = 3;

/// One answer of the walk's front, as it was sent.
struct WalkAnswer
{
    int file;
    int turn;
    /// Changed in its timing so that it comes too slowly.
    bool slow;
    /// A 503, which ends its file's turn at once as one too slow does.
    bool busy;
};

/// The end of one turn of a file of the walk.
struct WalkEnd
{
    int file;
    int turn;
    downloader::DownloadResult result;
};

class MutatingFrontWalkTest : public MutatingFrontTest
{
protected:
    MutatingFrontWalkTest()
    {
        // Wide enough that an honest answer is never cut on a loaded machine; every slow change is far slower.
        context.settings()->slowWindow = std::chrono::milliseconds(1'000);
        context.settings()->readTimeout = std::chrono::milliseconds(1'000);
        context.settings()->startTimeout = std::chrono::milliseconds(3'000);
    }

    /// What the walk of one seed came to.
    struct Walk
    {
        std::vector<std::string> files;
        std::vector<bool> faulted;
        std::vector<downloader::DownloadResult> results;
        /// Of the turn in which each file came, counted from 0.
        std::vector<int> turns;
        std::vector<WalkAnswer> answers;
        /// In the order in which the turns ended.
        std::vector<WalkEnd> ends;
    };

    /// The files of the seed, half of them faulted: half of their answers changed, in their timing or otherwise.
    Walk walk(unsigned seed)
    {
        std::mt19937 random(seed);
        Walk walk;
        for (int file = 0; file < walkFiles; ++file) {
            walk.files.push_back(fileOf(seed * walkFiles + static_cast<unsigned>(file), random));
            walk.faulted.push_back(random() % 2 == 0);
        }
        const SlowEdges edges(certificate);
        std::mutex answersMutex;
        const support::ScriptedPeer front([&, seed](support::PeerConnection& connection) {
            connection.startTls(certificate);
            const support::PeerRequest request = connection.readRequest();
            // A redirect to itself leads on to itself, until the client gives up on the loop.
            if (!request.target.starts_with("/file") || request.target.find("turn=") == std::string::npos) {
                std::mt19937 loopRandom(seed);
                return send(connection, {.status = "302 Found", .fields = {"Location: /file?again"}}, loopRandom);
            }
            const int file = request.target[5] - '0';
            const int turn = std::stoi(request.target.substr(request.target.find("turn=") + 5));
            const std::string& bytes = walk.files.at(static_cast<std::size_t>(file));
            const Asked asked = askedBy(request);
            Answer answer = honestAnswer(bytes, asked);
            Timing timing;
            bool slow = false;
            std::mt19937 answerRandom(seed * 7919 + static_cast<unsigned>(connection.number()));
            if (walk.faulted[static_cast<std::size_t>(file)] && answerRandom() % 2 == 0) {
                if (answerRandom() % 2 == 0) {
                    const auto change = TimingChange(answerRandom() % unsigned(TimingChange::Count));
                    applyTimingChange(change, answer, timing, edges, answerRandom);
                    slow = makesItSlow(change);
                } else {
                    apply(Change(answerRandom() % unsigned(Change::Count)), answer, bytes, asked, answerRandom);
                }
            }
            {
                const std::lock_guard lock(answersMutex);
                walk.answers.push_back({file, turn, slow, answer.status.starts_with("503")});
            }
            send(connection, answer, answerRandom, timing);
        });

        // The owner of the queue sets a file aside at each slow or busy answer, behind the files queued, as the
        // core does.
        const support::Inbox<std::pair<int, downloader::DownloadResult>> ended;
        downloader::DownloadManager queue(context);
        const std::filesystem::path files = support::makeTemporaryFolder();
        const auto enqueue = [&](int file, int turn) {
            downloader::DownloadElement element(
                urlOf(front, "https") + "file" + std::to_string(file) + "?turn=" + std::to_string(turn),
                files / std::to_string(file), [&ended, file](downloader::DownloadResult result) {
                    ended({file, result});
                });
            element.acceptsResponse = [](const HttpHeaders& headers, std::string_view head) {
                return !IsTextAnswer(headers, head);
            };
            element.setAsideWhenSlow = true;
            queue.download(std::move(element));
        };
        walk.results.resize(walkFiles);
        walk.turns.resize(walkFiles);
        for (int file = 0; file < walkFiles; ++file)
            enqueue(file, 0);
        for (int open = walkFiles; open > 0;) {
            const auto [file, result] = ended.next();
            int& turn = walk.turns[static_cast<std::size_t>(file)];
            walk.ends.push_back({file, turn, result});
            if (result == downloader::DownloadResult::SlowAnswer && turn + 1 < slowAnswersPerFile) {
                enqueue(file, ++turn);
                continue;
            }
            walk.results[static_cast<std::size_t>(file)] = result;
            --open;
        }
        for (int file = 0; file < walkFiles; ++file) {
            const auto path = files / std::to_string(file);
            if (walk.results[static_cast<std::size_t>(file)] == downloader::DownloadResult::Success &&
                support::readFile(path) != walk.files[static_cast<std::size_t>(file)])
                walk.files[static_cast<std::size_t>(file)].clear();
        }
        const std::lock_guard lock(answersMutex);
        return walk;
    }

    /// Whether the turn ended as the window of an answer too slow ran out, rather than at a busy answer.
    static bool endedByAWindow(const Walk& run, const WalkEnd& end)
    {
        if (end.result != downloader::DownloadResult::SlowAnswer)
            return false;
        bool slow = false;
        for (const WalkAnswer& answer : run.answers) {
            if (answer.file == end.file && answer.turn == end.turn && answer.busy)
                return false;
            slow |= answer.file == end.file && answer.turn == end.turn && answer.slow;
        }
        return slow;
    }
};

// Four files through the one-at-a-time queue of the program, two of them on average faulted by the front: half of
// their answers changed as above, or in the time of a phase. An owner sets a file aside behind the others at each slow
// or busy answer, three times at most, as the core does. For every seed, each file named done holds its bytes, each
// file that was not faulted comes in its first turn however many slow files went before it, and is saved before the
// window of any answer too slow has run out, and an answer too slow in any phase ends its file's turn at once, so that
// no slow file holds the others for more than one answer.
TEST_F(MutatingFrontWalkTest, EachFileNotFaultedComesAndNoSlowAnswerHoldsTheFilesBehindIt)
{
    for (const unsigned seed : seedsOf(defaultWalkSeedCount)) {
        SCOPED_TRACE("run again with FRONT_SEED=" + std::to_string(seed));
        const Walk run = walk(seed);
        const auto lastQuick = std::find_if(run.ends.rbegin(), run.ends.rend(), [&](const WalkEnd& end) {
            return !run.faulted[static_cast<std::size_t>(end.file)];
        });
        for (auto end = run.ends.begin(); end < lastQuick.base(); ++end) {
            EXPECT_FALSE(endedByAWindow(run, *end))
                << "file " << end->file << " held a file not faulted for the window of its turn " << end->turn;
        }
        for (int file = 0; file < walkFiles; ++file) {
            const auto at = static_cast<std::size_t>(file);
            SCOPED_TRACE("file " + std::to_string(file) + (run.faulted[at] ? ", faulted" : ""));
            if (run.results[at] == downloader::DownloadResult::Success) {
                EXPECT_FALSE(run.files[at].empty()) << "a file named done holds other bytes";
            }
            if (!run.faulted[at]) {
                EXPECT_EQ(run.results[at], downloader::DownloadResult::Success);
                EXPECT_EQ(run.turns[at], 0);
            }
            std::map<int, std::vector<bool>> turns;
            for (const WalkAnswer& answer : run.answers) {
                if (answer.file == file)
                    turns[answer.turn].push_back(answer.slow);
            }
            for (const auto& [turn, slow] : turns) {
                EXPECT_LE(std::count(slow.begin(), slow.end(), true), 1) << "turn " << turn;
                EXPECT_TRUE(std::find(slow.begin(), slow.end(), true) >= slow.end() - 1)
                    << "turn " << turn << " went on after an answer too slow";
                EXPECT_LE(slow.size(), static_cast<std::size_t>(requestLimit)) << "turn " << turn;
            }
        }
    }
}

/// The ways in which the queue test below makes its slow files slow, in the order in which it gives them: a change of
/// the timing of every answer, or none for a first answer that comes quickly and is cut, so that the resume that
/// trickles comes after a quick start.
constexpr std::array<std::optional<TimingChange>, 6> slowTimings = {
    TimingChange::TricklingBody,
    std::nullopt,
    TimingChange::RedirectToAServerThatNeverReads,
    TimingChange::RedirectToALateHandshake,
    TimingChange::TricklingHead,
    TimingChange::StallInTheHead,
};

// Slow files ahead in the queue hold none of the files behind them, however many they are: whatever phase of their
// answers is slow (a redirect to a server that never reads or to a late handshake, a head that trickles or stalls, a
// body that trickles from the start or after a quick first answer), with one, two, four, five, eight, twelve or sixteen
// of them queued first, each file behind them is saved before the first slow answer has reached the end of its window.
// Four slow files go on beside the line; each one more finds no place there, and is set aside at once. Its owner queues
// it again once every other file has ended or is set aside too, as the core does, and by then their server is quick:
// each file set aside is then saved whole, and each other slow file ends as too slow, or saved whole where its last
// request came once the server was quick.
TEST_F(MutatingFrontWalkTest, SlowFilesAheadInTheQueueHoldNoneOfTheFilesBehindThem)
{
    constexpr int goodFiles = 2;
    constexpr std::size_t quickPart = 20'000;
    // The slow files in a row cost the files behind them a tenth of the window, then half of that, then a quick start
    // each until they are seen slow: sixteen of them, 0.4 + 0.2 + 14 x 0.1 s, with the files behind them fit in one
    // window on a loaded machine, where each tenth of the window for each would not.
    context.settings()->slowWindow = std::chrono::milliseconds(4'000);
    context.settings()->quickStart = std::chrono::milliseconds(100);
    // As by default, a server has longer to begin its answer than an answer has to keep the pace.
    context.settings()->startTimeout = std::chrono::milliseconds(8'000);
    const SlowEdges edges(certificate);
    std::size_t nextTiming = 0;
    for (const int slowFiles : {1, 2, 4, 5, 8, 12, 16}) {
        SCOPED_TRACE(std::to_string(slowFiles) + " slow");
        // Beyond the files beside the line, the slow files are slow from their first answer: one that starts quickly
        // costs a tenth of the window more.
        const bool crowded = slowFiles > 4;
        std::vector<std::optional<TimingChange>> timings;
        while (std::ssize(timings) < slowFiles) {
            const std::optional<TimingChange> timing = slowTimings[nextTiming++ % slowTimings.size()];
            if (timing || !crowded)
                timings.push_back(timing);
        }
        std::vector<std::string> files;
        for (int file = 0; file < goodFiles; ++file)
            files.push_back(support::randomBytes(2 * quickPart + 20'000 * static_cast<std::size_t>(file),
                                                 nextTiming + static_cast<std::size_t>(file)));
        std::mutex askedMutex;
        std::set<std::size_t> asked;
        std::atomic<bool> quick = false;
        // The targets are "/slow<n>" and "/good<n>".
        const support::ScriptedPeer front([&](support::PeerConnection& connection) {
            connection.startTls(certificate);
            const support::PeerRequest request = connection.readRequest();
            const bool slow = request.target.starts_with("/slow") && !quick;
            const auto index = static_cast<std::size_t>(std::stoul(request.target.substr(std::size("/slow") - 1)));
            const std::string& bytes = request.target.starts_with("/slow") ? files.front() : files.at(index);
            Answer answer = honestAnswer(bytes, askedBy(request));
            Timing timing;
            std::mt19937 random(static_cast<unsigned>(connection.number()));
            if (slow && timings.at(index)) {
                applyTimingChange(*timings.at(index), answer, timing, edges, random);
            } else if (slow) {
                const std::lock_guard lock(askedMutex);
                if (asked.insert(index).second)
                    answer.sentBody = quickPart;
                else
                    answer.trickle = std::chrono::milliseconds(20);
            }
            send(connection, answer, random, timing);
        });

        const support::Inbox<std::pair<std::string, downloader::DownloadResult>> ended;
        downloader::DownloadManager queue(context);
        const std::filesystem::path folder = support::makeTemporaryFolder();
        const auto enqueue = [&](const std::string& name) {
            downloader::DownloadElement element(urlOf(front, "https") + name, folder / name,
                                                [&ended, name](downloader::DownloadResult result) {
                                                    ended({name, result});
                                                });
            element.setAsideWhenSlow = true;
            queue.download(std::move(element));
        };
        for (int file = 0; file < slowFiles; ++file)
            enqueue("slow" + std::to_string(file));
        for (int file = 0; file < goodFiles; ++file)
            enqueue("good" + std::to_string(file));

        bool slowEnded = false;
        int goodLeft = goodFiles;
        std::vector<std::string> setAside;
        std::set<std::string> everSetAside;
        for (std::size_t open = static_cast<std::size_t>(slowFiles + goodFiles); open > 0;) {
            const auto [name, result] = ended.next();
            SCOPED_TRACE(name);
            const bool slow = name.starts_with("slow");
            if (result == downloader::DownloadResult::SetAside) {
                EXPECT_TRUE(slow) << "a file not slow was set aside";
                setAside.push_back(name);
                everSetAside.insert(name);
            } else if (slow) {
                --open;
                if (everSetAside.contains(name) || result != downloader::DownloadResult::SlowAnswer) {
                    EXPECT_EQ(result, downloader::DownloadResult::Success);
                    EXPECT_EQ(support::readFile(folder / name), files.front());
                }
                slowEnded |= result == downloader::DownloadResult::SlowAnswer;
            } else {
                --open;
                EXPECT_FALSE(slowEnded) << "a file behind the slow ones waited for the end of a slow answer's window";
                EXPECT_EQ(result, downloader::DownloadResult::Success);
                EXPECT_EQ(support::readFile(folder / name),
                          files.at(static_cast<std::size_t>(std::stoul(name.substr(4)))));
                if (--goodLeft == 0)
                    quick = true;
            }
            if (!setAside.empty() && setAside.size() == open) {
                for (const std::string& again : std::exchange(setAside, {}))
                    enqueue(again);
            }
        }
        EXPECT_EQ(everSetAside.empty(), !crowded);
    }
}

} // namespace
