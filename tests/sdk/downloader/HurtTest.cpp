#include "CoreFixture.h"

#include <support/CapturedLog.h>
#include <support/Files.h>
#include <support/Process.h>
#include <support/ScriptedPeer.h>
#include <support/SilentResolver.h>
#include <support/WebRenderers.h>
#include <support/site/Pages.h>

#include <corvane/http/context/HttpConnectionSettings.h>
#include <corvane/utils/Encoding.h>

#include <boost/algorithm/string/replace.hpp>

#include <atomic>
#include <csignal>
#include <future>
#include <iostream>
#include <mutex>
#include <numeric>
#include <random>
#include <set>

// The library under harm: killed runs, broken connections, full disks, damaged files and hostile answers. After each,
// every saved file must have its exact bytes, nothing partial may stand under a final name, and nothing may be written
// outside the output folder.
namespace corvane::dravelin {
namespace {

using Result = ContentReceivingResult;
using testing::IsEmpty;

constexpr char seedVariable[] = "PELMORA_HURT_SEED";
constexpr char largeAccount[] = "zoe";
constexpr char partSuffix[] = ".part";
/// How many answers that trickle a file meets before it fails, on whichever path it came into the queue.
constexpr std::ptrdiff_t slowAnswersPerFile = 3;
constexpr char singleVideos[] = "Single videos";

/// The seed of a run's random choices: from the environment to repeat a run, else a new one. Printed either way.
unsigned chooseSeed()
{
    const char* given = std::getenv(seedVariable);
    const unsigned seed = given ? static_cast<unsigned>(std::stoul(given)) : std::random_device()();
    std::cout << "Seed " << seed << " (set " << seedVariable << " to repeat it)" << std::endl;
    return seed;
}

bool isMedia(const site::Request& request)
{
    return request.host() == site::mediaHost;
}

bool isVideo(const site::Request& request)
{
    return isMedia(request) && request.path().ends_with(".mp4");
}

class Hurt : public CoreFixture
{
protected:
    /// 200 posts with videos large enough to be caught halfway, on pages of 20.
    Hurt()
    {
        m_site.change([this](site::World& world) {
            world.accounts.push_back(m_zoe);
            world.pageSize = 20;
        });
    }

    static site::Account largeAccountOf(int count)
    {
        site::Account account{.name = largeAccount, .posts = site::makePosts(largeAccount, count, 1001)};
        for (site::Post& post : account.posts)
            post.videoSize = 150'000;
        return account;
    }

    /// The files below the output folder's parent, which holds nothing else: what is not below "Library/" was
    /// written outside the output folder.
    std::vector<std::string> filesOutsideTheOutputFolder() const
    {
        std::vector<std::string> outside;
        for (const std::string& file : support::listFiles(m_output.parent_path())) {
            if (!file.starts_with(m_output.filename().string() + "/"))
                outside.push_back(file);
        }
        return outside;
    }

    std::vector<std::string> partialFiles() const
    {
        std::vector<std::string> partial;
        for (const std::string& file : support::listFiles(m_output)) {
            if (file.ends_with(partSuffix))
                partial.push_back(file);
        }
        return partial;
    }

    /// The files that are neither the library's database nor one of `expected`, an avatar's cover or a partial file.
    std::vector<std::string> strayFiles(const site::FileSet& expected) const
    {
        std::vector<std::string> stray;
        for (const std::string& file : support::listFiles(m_output)) {
            const bool isAvatarCover =
                file.find("/cover/") != std::string::npos && file.ends_with("_0_abc1_cover.jpeg");
            if (!expected.contains(file) && !isAvatarCover && !file.starts_with("data.sqlite") &&
                !file.ends_with(partSuffix))
                stray.push_back(file);
        }
        return stray;
    }

    /// Holds every file that is there or partly there to its account: exact bytes, nothing unexpected.
    void expectSoundLibrary(const site::FileSet& expected, const std::string& moment) const
    {
        EXPECT_THAT(damagedFiles(expected), IsEmpty()) << moment;
        EXPECT_THAT(strayFiles(expected), IsEmpty()) << moment;
        EXPECT_THAT(filesOutsideTheOutputFolder(), IsEmpty()) << moment;
    }

    /// The account "large" of `count` posts, the one at `index` with a video of `videoSize` bytes, in a library on a
    /// disk of its own of `diskSize` ("120m"), loaded.
    site::Account onASmallDisk(const std::string& diskSize, int count, std::size_t index, std::size_t videoSize)
    {
        std::filesystem::create_directories(m_output);
        support::run({"mount", "-t", "tmpfs", "-o", "size=" + diskSize, "tmpfs", m_output});
        site::Account large{.name = "large", .posts = site::makePosts("large", count, 2001)};
        large.posts.at(index).videoSize = videoSize;
        m_site.change([&](site::World& world) { world.accounts.push_back(large); });
        EXPECT_EQ(start(), ApplicationContextLoadingResult::Success);
        return large;
    }

    /// Nothing of the post's video stands in the library, nor any part file.
    void expectNoVideoOf(const site::Post& post) const
    {
        EXPECT_THAT(partialFiles(), IsEmpty());
        for (const auto& [path, bytes] : post.savedFiles("large")) {
            if (path.ends_with(".mp4")) {
                EXPECT_FALSE(std::filesystem::exists(m_output / path)) << path;
            }
        }
    }

    const site::Account m_zoe = largeAccountOf(200);
};

/// Where a child is killed.
enum class KillPoint
{
    BeforeAFeedPage,  ///< While the answer to a page of the feed is held back.
    BeforeAMediaFile, ///< While the answer to a media file is held back.
    InsideAVideo,     ///< While part of a video has arrived and the rest does not come.
};

struct KillMoment
{
    KillPoint point;
    std::size_t count; ///< The request of that kind, counted from 1, at which the child is killed.
};

std::string describe(const KillMoment& moment)
{
    constexpr const char* names[] = {"before feed page ", "before media file ", "inside video "};
    return names[static_cast<int>(moment.point)] + std::to_string(moment.count);
}

class KilledLargeRun : public Hurt
{
protected:
    KillMoment randomMoment(std::mt19937& random) const
    {
        const auto point = static_cast<KillPoint>(std::uniform_int_distribution(0, 2)(random));
        const std::size_t pages = m_zoe.posts.size() / 20;
        const std::size_t last = point == KillPoint::BeforeAFeedPage ? pages : 120;
        return {point, std::uniform_int_distribution<std::size_t>(1, last)(random)};
    }

    /// True if that request is the one at which the child is to be killed.
    static bool isTarget(const site::Request& request, KillPoint point)
    {
        switch (point) {
        case KillPoint::BeforeAFeedPage:
            return request.path().find("/item_list/") != std::string::npos;
        case KillPoint::BeforeAMediaFile:
            return isMedia(request);
        case KillPoint::InsideAVideo:
            return isVideo(request);
        }
        return false;
    }

    /// Runs a child until `moment` and kills it there. False if the child ended before, having nothing left to do.
    bool killAt(const KillMoment& moment)
    {
        std::promise<void> killed;
        Answer<bool> reached;
        const auto seen = std::make_shared<std::size_t>(0);
        m_site.tamper(
            [=, released = killed.get_future().share()](const site::Request& request, site::Response& response) {
                if (!isTarget(request, moment.point) || ++*seen != moment.count)
                    return;
                reached(true);
                if (moment.point == KillPoint::InsideAVideo) {
                    response.breakAfter = response.body.size() / 2;
                    response.breakKind = site::Break::Stall;
                } else {
                    released.wait();
                }
            });

        support::Process child(killedChild(m_output, largeAccount));
        // A child that has nothing left to fetch idles until the wait ends; it is killed all the same.
        static_cast<void>(support::waitUntil([&] { return reached.hasCome() || !child.isRunning(); }));
        if (moment.point == KillPoint::InsideAVideo && reached.hasCome()) {
            // The first half of the body is on its way; kill once it has reached the partial file.
            EXPECT_TRUE(support::waitUntil([this] { return hasPartialBytes(); })) << describe(moment);
        }
        child.signal(SIGKILL);
        killed.set_value();
        EXPECT_EQ(child.wait(), 128 + SIGKILL) << child.errors();
        m_site.tamper({});
        return reached.hasCome();
    }

    bool hasPartialBytes() const
    {
        for (const std::string& file : partialFiles()) {
            std::error_code error;
            if (std::filesystem::file_size(m_output / file, error) > 0 && !error)
                return true;
        }
        return false;
    }
};

TEST_F(KilledLargeRun, RunsKilledAgainAndAgainLeaveASoundLibraryAndTheLastRunCompletesIt)
{
    constexpr int rounds = 6;
    std::mt19937 random(chooseSeed());
    const site::FileSet expected = m_zoe.savedFiles();
    for (int round = 0; round < rounds; ++round) {
        const KillMoment moment = randomMoment(random);
        const std::string trace = "round " + std::to_string(round) + ", " + describe(moment);
        const bool killed = killAt(moment);

        ASSERT_EQ(start(), ApplicationContextLoadingResult::Success) << trace;
        expectSoundLibrary(expected, trace);
        shutDown();
        if (!killed)
            break;
    }

    // The run that is let finish, with the session of a signed-in user that must not show anywhere.
    const support::CapturedLog log;
    ASSERT_EQ(start(), ApplicationContextLoadingResult::Success);
    logIn();
    EXPECT_EQ(update(subscription(largeAccount)).result.feed, Result::Succeeded);
    EXPECT_THAT(missingFiles(expected), IsEmpty());
    EXPECT_THAT(partialFiles(), IsEmpty());
    expectSoundLibrary(expected, "finished");
    EXPECT_EQ(subscription(largeAccount)->mediaCount(), static_cast<int>(m_zoe.posts.size()));
    shutDown();

    const std::string secret = site::World().session;
    EXPECT_EQ(log.text().find(secret), std::string::npos);
    for (const std::string& file : support::listFiles(m_output))
        EXPECT_EQ(support::readFile(m_output / file).find(secret), std::string::npos) << file;
}

TEST_F(Hurt, CutConnectionsFailTheRunAndTheNextRunFetchesWhatIsMissing)
{
    ASSERT_EQ(start(), ApplicationContextLoadingResult::Success);
    // A fifth of the media files are cut off at a random byte, each on its first request.
    std::mt19937 random(chooseSeed());
    m_site.tamper(
        [random, cut = std::set<std::string>()](const site::Request& request, site::Response& response) mutable {
            if (!isMedia(request) || std::uniform_int_distribution(0, 4)(random) != 0 || response.body.size() < 2 ||
                !cut.insert(request.path()).second)
                return;
            response.breakAfter = std::uniform_int_distribution<std::size_t>(1, response.body.size() - 1)(random);
        });
    const RunReport hurt = subscribe(account(largeAccount));
    const site::FileSet expected = m_zoe.savedFiles();
    if (!missingFiles(expected).empty()) {
        EXPECT_NE(hurt.result.feed, Result::Succeeded) << "a run that lacks files must not report success";
    }
    expectSoundLibrary(expected, "cut");
    EXPECT_THAT(partialFiles(), IsEmpty());

    m_site.tamper({});
    EXPECT_EQ(update(subscription(largeAccount)).result.feed, Result::Succeeded);
    EXPECT_THAT(missingFiles(expected), IsEmpty());
    expectSoundLibrary(expected, "mended");
}

// A stop waits for the file in flight, which a stalled connection gives up only at the read time-out of two minutes.
TEST_F(Hurt, AVideoThatStallsHalfwayEndsAStoppedRunAtTheReadTimeOutAndLeavesNoPartialFile)
{
    ASSERT_EQ(start(), ApplicationContextLoadingResult::Success);
    const std::string stalled = m_alice.posts[2].videoPath();
    Answer<bool> asked;
    m_site.tamper([stalled, asked](const site::Request& request, site::Response& response) {
        if (request.path() == stalled && !asked.hasCome()) {
            asked(true);
            response.breakAfter = response.body.size() / 2;
            response.breakKind = site::Break::Stall;
        }
    });
    Answer<RunReport> stopped;
    const auto controller = startSubscribe(account("alice"), stopped);
    asked.get();
    controller->stop();
    const auto readTimeOut = http::HttpConnectionSettings().readTimeout;
    ASSERT_TRUE(support::waitUntil([&] { return stopped.hasCome(); }, readTimeOut + support::patience));
    EXPECT_EQ(stopped.get().result.feed, Result::Cancelled);
    EXPECT_THAT(partialFiles(), IsEmpty());
    expectSoundLibrary(m_alice.savedFiles(), "stopped");

    m_site.tamper({});
    EXPECT_EQ(update(subscription("alice")).result.feed, Result::Succeeded);
    EXPECT_THAT(missingFiles(m_alice.savedFiles()), IsEmpty());
}

/// How a test damages the library's database file.
struct Damage
{
    const char* name;
    std::function<void(std::string&)> apply;
};

class DamagedLibrary : public Hurt, public testing::WithParamInterface<Damage>
{};

TEST_P(DamagedLibrary, IsRefusedAndLeftAsItWasOrStillLoads)
{
    ASSERT_EQ(start(), ApplicationContextLoadingResult::Success);
    ASSERT_EQ(subscribe(account("alice")).result.feed, Result::Succeeded);
    shutDown();
    sql("PRAGMA wal_checkpoint(TRUNCATE);");
    const std::filesystem::path database = m_output / "data.sqlite";
    std::string bytes = support::readFile(database);
    GetParam().apply(bytes);
    support::writeFile(database, bytes);

    const ApplicationContextLoadingResult loaded = start();
    if (loaded == ApplicationContextLoadingResult::Success) {
        // The damage missed what the library reads: it must still list alice, and a run must still work.
        EXPECT_EQ(update(subscription("alice")).result.feed, Result::Succeeded);
    } else {
        shutDown();
        EXPECT_EQ(support::readFile(database), bytes) << "a damaged library must be kept for its owner";
    }
    EXPECT_THAT(missingFiles(m_alice.savedFiles()), IsEmpty());
}

const Damage damages[] = {
    {"GarbageHeader", [](std::string& bytes) { bytes.replace(0, 100, support::randomBytes(100)); }},
    {"HalfTruncated", [](std::string& bytes) { bytes.resize(bytes.size() / 2); }},
    {"GarbagePages",
     [](std::string& bytes) { bytes.replace(4096, bytes.size() - 4096, support::randomBytes(bytes.size() - 4096)); }},
    {"ZeroedFirstPage", [](std::string& bytes) { bytes.replace(100, 3996, std::string(3996, '\0')); }},
};

INSTANTIATE_TEST_SUITE_P(Hurt, DamagedLibrary, testing::ValuesIn(damages),
                         [](const auto& info) { return std::string(info.param.name); });

std::string mediaUrl(const std::string& path)
{
    return std::string("https://") + site::mediaHost + path;
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    boost::replace_all(text, from, to);
    return text;
}

/// Changes each post record of the feed's list answers by its id, then the text that they make.
site::StandInSite::Tamperer changingFeed(std::function<void(site::pages::Json& record, const std::string& id)> record,
                                         std::function<std::string(std::string)> text)
{
    return [record, text](const site::Request& request, site::Response& response) {
        if (request.path() != "/api/post/item_list/")
            return;
        auto page = site::pages::Json::parse(response.body);
        for (auto& item : page["itemList"])
            record(item, item["id"]);
        response.body = text(page.dump());
    };
}

TEST_F(Hurt, AHostThatGivesNoAnswerCostsOneFileAndTheRestOfItsFilesComeWithTheNextUpdate)
{
    ASSERT_EQ(start(), ApplicationContextLoadingResult::Success);
    // The videos move to a host where nobody listens; the covers stay on the host that answers.
    const std::string deadHost = std::string("https://") + deadMediaHost;
    m_site.tamper([deadHost](const site::Request& request, site::Response& response) {
        if (request.path() == "/api/post/item_list/")
            boost::replace_all(response.body, std::string("https://") + site::mediaHost + "/v/", deadHost + "/v/");
    });
    const support::CapturedLog log;
    const RunReport cut = subscribe(account("alice"));
    EXPECT_EQ(cut.result.feed, Result::NetworkError);
    // The first video's three requests, and none for the six after it.
    EXPECT_EQ(log.count("Start http downloader " + deadHost), 3);
    std::vector<std::string> missing = missingFiles(m_alice.savedFiles());
    EXPECT_EQ(missing.size(), m_alice.posts.size());
    std::erase_if(missing, [](const std::string& file) { return file.ends_with(".mp4"); });
    EXPECT_THAT(missing, IsEmpty());

    m_site.tamper({});
    EXPECT_EQ(update(subscription("alice")).result.feed, Result::Succeeded);
    EXPECT_THAT(missingFiles(m_alice.savedFiles()), IsEmpty());
}

TEST_F(Hurt, AMediaHostWhoseNameCannotBeLookedUpIsToldAsSuchAndItsFilesComeWithTheNextUpdate)
{
    ASSERT_EQ(start(), ApplicationContextLoadingResult::Success);
    {
        // The name server answers for the service's pages, and never for the host of its files.
        const support::SilentResolver resolver({.silent = {site::mediaHost}});
        EXPECT_EQ(subscribe(account("alice")).result.feed, Result::HostLookupError);
        const site::FileSet postFiles = site::savedFiles(m_alice.posts, m_alice.name);
        EXPECT_EQ(missingFiles(postFiles).size(), postFiles.size());
    }
    EXPECT_EQ(update(subscription("alice")).result.feed, Result::Succeeded);
    EXPECT_THAT(missingFiles(m_alice.savedFiles()), IsEmpty());
}

TEST_F(Hurt, HostileNamesAndAddressesInTheFeedStayInsideTheOutputFolderAndFailOnlyTheirOwnFiles)
{
    ASSERT_EQ(start(), ApplicationContextLoadingResult::Success);
    const std::filesystem::path local = support::makeTemporaryFolder() / "private.txt";
    support::writeFile(local, "a local file that no feed may copy");
    const site::Posts& posts = m_alice.posts;
    const std::string longName(300, 'n');
    const auto hostileRecords = [&](site::pages::Json& item, const std::string& id) {
        if (id == posts[0].id) {
            item["id"] = "../../escape";
            item["author"]["uniqueId"] = "evil\u202Eevil4pm.exe";
        }
        if (id == posts[1].id) {
            item["id"] = "a/b\x01\n\tc";
            item["author"]["uniqueId"] = "\u200B.hidden";
        }
        if (id == posts[2].id)
            item["author"]["uniqueId"] = longName + "\xC3\xA9" + longName;
        if (id == posts[3].id)
            item["author"]["uniqueId"] = "..";
    };
    m_site.tamper(changingFeed(hostileRecords, [&](std::string body) {
        body = replaced(body, mediaUrl(posts[4].videoPath()), "file://" + local.string());
        body = replaced(body, mediaUrl(posts[5].videoPath()), "https://elsewhere.invalid/v/x.mp4");
        return replaced(body, mediaUrl(posts[6].videoPath()), "https://127.0.0.1/v/x.mp4");
    }));

    const RunReport run = subscribe(account("alice"));
    EXPECT_EQ(run.result.feed, Result::MediaDownloadingError);
    EXPECT_THAT(filesOutsideTheOutputFolder(), IsEmpty());

    std::map<std::string, int> copies;
    for (const std::string& file : support::listFiles(m_output)) {
        EXPECT_TRUE(file.starts_with("alice/") || file.starts_with("data.sqlite")) << file;
        for (const auto& part : std::filesystem::path(file)) {
            EXPECT_LE(part.string().size(), 255u) << file;
            EXPECT_FALSE(part.string().starts_with('.')) << file << " is hidden";
        }
        EXPECT_THAT(file, testing::Not(testing::AnyOf(testing::HasSubstr("\u202E"), testing::HasSubstr("\u200B"))))
            << "an invisible control is kept";
        EXPECT_EQ(file.find_first_of("\x01\n\t"), std::string::npos) << file;
        const std::string bytes = support::readFile(m_output / file);
        EXPECT_EQ(bytes.find("a local file"), std::string::npos) << file;
        for (const site::Post& post : posts) {
            if (bytes == site::videoBytes(post))
                ++copies[post.id];
        }
    }
    // The posts with hostile names are saved under safe ones; those with foreign addresses are not saved.
    for (int index = 0; index < 4; ++index)
        EXPECT_EQ(copies[posts[index].id], 1) << posts[index].id;
    for (int index = 4; index < 7; ++index)
        EXPECT_EQ(copies[posts[index].id], 0) << posts[index].id;
}

/// Whether `text` is well-formed UTF-8: the conversion drops whatever is not.
bool isUtf8(const std::string& text)
{
    return wideToUtf8(utf8ToWide(text)) == text;
}

TEST_F(Hurt, IdsSentAsNumbersAndLoneSurrogatesInTextsCostOnlyThePostsWithoutAUsableId)
{
    ASSERT_EQ(start(), ApplicationContextLoadingResult::Success);
    const site::Posts& posts = m_alice.posts;
    constexpr char foldedName[] = "lone-half-of-a-pair";
    const auto oddRecords = [&](site::pages::Json& item, const std::string& id) {
        if (id == posts[1].id || id == posts[5].id)
            item["id"] = std::stoull(id);
        if (id == posts[2].id)
            item["id"] = 102.5;
        if (id == posts[3].id)
            item.erase("id");
        if (id == posts[6].id)
            item["author"]["uniqueId"] = foldedName;
    };
    // No JSON writer makes a lone half of a pair, so the escapes go into the text.
    m_site.tamper(changingFeed(oddRecords, [&](std::string body) {
        body = replaced(body, R"("desc":")" + posts[0].description, R"("desc":"a\ud800b)");
        body = replaced(body, R"("desc":")" + posts[4].description, R"("desc":"\udfff\ud800)");
        return replaced(body, foldedName, R"(al\udfffice)");
    }));

    const RunReport run = subscribe(account("alice"));
    EXPECT_EQ(run.result.feed, Result::MediaDownloadingError);
    EXPECT_EQ(run.subscription->mediaCount(), posts.size() - 2);
    // Every post with a usable id is saved under it, texts with lone halves of pairs and all.
    site::FileSet expected = m_alice.savedFiles();
    for (const std::size_t left : {2, 3, 6}) {
        for (const auto& [path, bytes] : posts[left].savedFiles("alice"))
            expected.erase(path);
    }
    EXPECT_THAT(missingFiles(expected), IsEmpty());

    bool authorSaved = false;
    for (const std::string& file : support::listFiles(m_output)) {
        EXPECT_TRUE(isUtf8(file)) << file;
        EXPECT_EQ(file.find("__"), std::string::npos) << "a file named without an id: " << file;
        authorSaved = authorSaved || support::readFile(m_output / file) == site::videoBytes(posts[6]);
    }
    EXPECT_TRUE(authorSaved) << "the post whose author's handle has a lone half of a pair is not saved";
    shutDown();
    EXPECT_EQ(sql("SELECT count(*) FROM MediaItems WHERE id = '' OR id IS NULL"), "0\n");
}

// A file whose host answered, be it with a redirect that cannot be followed or with headers and no body, fails alone:
// the host is not taken as silent, and every other file of it comes.
TEST_F(Hurt, AFileWhoseHostAnsweredButThatCannotBeFetchedCostsThatFileAlone)
{
    ASSERT_EQ(start(), ApplicationContextLoadingResult::Success);
    const site::Post& failing = m_alice.posts.front();
    const std::pair<const char*, std::string> detours[] = {
        {"a name nobody resolves", "https://nobody.invalid/v/x.mp4"},
        {"plain HTTP", std::string("http://") + site::mediaHost + failing.videoPath()},
        {"a dead edge", std::string("https://") + deadMediaHost + failing.videoPath()},
        {"another port", std::string("https://") + site::mediaHost + ":8443" + failing.videoPath()},
    };
    const support::CapturedLog log;
    bool subscribed = false;
    for (const auto& [name, target] : detours) {
        SCOPED_TRACE(name);
        m_site.tamper([&, target = target](const site::Request& request, site::Response& response) {
            if (isMedia(request) && request.path() == failing.videoPath())
                response = site::redirectTo(target);
        });
        const RunReport run =
            std::exchange(subscribed, true) ? update(subscription("alice")) : subscribe(account("alice"));
        EXPECT_EQ(run.result.feed, Result::MediaDownloadingError);
        site::FileSet expected = m_alice.savedFiles();
        for (const auto& [path, bytes] : failing.savedFiles("alice")) {
            if (path.ends_with(".mp4"))
                expected.erase(path);
        }
        EXPECT_THAT(missingFiles(expected), IsEmpty());
    }
    EXPECT_EQ(log.count("gives no answer"), 0u);
}

// A video whose server trickles its bytes is cut at the end of the pace's window and set aside: the other files of the
// page come before it is asked for again, and it fails after a bounded number of requests, costing no other file.
TEST_F(Hurt, AVideoThatTricklesHoldsUpNoOtherFileAndEndsAfterABoundedNumberOfRequests)
{
    m_slowAnswerFloor = ApplicationContextSettings::SlowAnswerFloor{.bytes = 4'000, .window = 1s};
    ASSERT_EQ(start(), ApplicationContextLoadingResult::Success);
    const std::string slow = m_alice.posts.front().videoPath();
    m_site.tamper([slow](const site::Request& request, site::Response& response) {
        if (isMedia(request) && request.path() == slow) {
            response.breakAfter = 100;
            response.breakKind = site::Break::Trickle;
        }
    });
    EXPECT_EQ(subscribe(account("alice")).result.feed, Result::MediaDownloadingError);
    site::FileSet expected = m_alice.savedFiles();
    for (const auto& [path, bytes] : m_alice.posts.front().savedFiles("alice")) {
        if (path.ends_with(".mp4"))
            expected.erase(path);
    }
    EXPECT_THAT(missingFiles(expected), IsEmpty());

    std::vector<std::string> videos;
    for (const site::Request& request : m_site.requests(site::mediaHost)) {
        if (isVideo(request))
            videos.push_back(request.path());
    }
    EXPECT_EQ(std::ranges::count(videos, slow), 3);
    // The newest post goes first; once it is set aside, every other video comes before its next request.
    ASSERT_FALSE(videos.empty());
    EXPECT_EQ(videos.front(), slow);
    const auto again = std::find(videos.begin() + 1, videos.end(), slow);
    EXPECT_TRUE(std::all_of(again, videos.end(), [&](const std::string& path) { return path == slow; }));

    m_site.tamper({});
    EXPECT_EQ(update(subscription("alice")).result.feed, Result::Succeeded);
    EXPECT_THAT(missingFiles(m_alice.savedFiles()), IsEmpty());
}

// Bytes of a head are an answer: a video whose status line and header trickle in fails alone as too slow, asked for
// three times while every other file of its host is saved, and gives its host up neither for the rest of the run nor
// for the next update, which asks for it three times again.
TEST_F(Hurt, AVideoWhoseHeadTricklesFailsAloneAndNeverGivesItsHostUp)
{
    m_slowAnswerFloor = ApplicationContextSettings::SlowAnswerFloor{.bytes = 4'000, .window = 1s};
    ASSERT_EQ(start(), ApplicationContextLoadingResult::Success);
    const std::string slow = m_alice.posts.front().videoPath();
    m_site.tamper([slow](const site::Request& request, site::Response& response) {
        if (isMedia(request) && request.path() == slow)
            response.trickleHead = true;
    });
    const support::CapturedLog log;
    site::FileSet expected = m_alice.savedFiles();
    for (const auto& [path, bytes] : m_alice.posts.front().savedFiles("alice")) {
        if (path.ends_with(".mp4"))
            expected.erase(path);
    }
    EXPECT_EQ(subscribe(account("alice")).result.feed, Result::MediaDownloadingError);
    EXPECT_THAT(missingFiles(expected), IsEmpty());
    EXPECT_EQ(std::ssize(m_site.requests(slow)), slowAnswersPerFile);
    m_site.forgetRequests();

    // A host remembered as silent would get one request with a short time-out.
    EXPECT_EQ(update(subscription("alice")).result.feed, Result::MediaDownloadingError);
    EXPECT_EQ(std::ssize(m_site.requests(slow)), slowAnswersPerFile);
    EXPECT_EQ(log.count("gives no answer"), 0);

    m_site.tamper({});
    EXPECT_EQ(update(subscription("alice")).result.feed, Result::Succeeded);
    EXPECT_THAT(missingFiles(m_alice.savedFiles()), IsEmpty());
}

// A post set aside for its slow file waits behind every other post of the walk, those of the later pages too: with one
// trickling video or three on the first page, every other video is asked for before a slow one is asked again, each
// slow one ends after a bounded number of requests, and the rest of the account is saved.
TEST_F(Hurt, SlowFilesOfAPageHoldNoneOfItsLaterPages)
{
    m_slowAnswerFloor = ApplicationContextSettings::SlowAnswerFloor{.bytes = 4'000, .window = 1s};
    const site::Account petra{.name = "petra", .posts = site::makePosts("petra", 45, 3001)};
    const site::Account quincy{.name = "quincy", .posts = site::makePosts("quincy", 45, 3101)};
    m_site.change([&](site::World& world) {
        world.accounts.push_back(petra);
        world.accounts.push_back(quincy);
    });
    ASSERT_EQ(start(), ApplicationContextLoadingResult::Success);
    for (const auto& [source, slowCount] : {std::pair(petra, 1), std::pair(quincy, 3)}) {
        SCOPED_TRACE(std::to_string(slowCount) + " slow");
        std::set<std::string> slow;
        for (int index = 0; index < slowCount; ++index)
            slow.insert(source.posts[static_cast<std::size_t>(index)].videoPath());
        m_site.tamper([slow](const site::Request& request, site::Response& response) {
            if (isMedia(request) && slow.contains(request.path())) {
                response.breakAfter = 100;
                response.breakKind = site::Break::Trickle;
            }
        });
        m_site.forgetRequests();
        EXPECT_EQ(subscribe(account(source.name)).result.feed, Result::MediaDownloadingError);
        m_site.tamper({});

        std::vector<std::string> videos;
        for (const site::Request& request : m_site.requests(site::mediaHost)) {
            if (isVideo(request))
                videos.push_back(request.path());
        }
        const auto isSlow = [&](const std::string& path) { return slow.contains(path); };
        std::map<std::string, int> asked;
        const auto again =
            std::ranges::find_if(videos, [&](const std::string& path) { return isSlow(path) && ++asked[path] == 2; });
        EXPECT_TRUE(std::none_of(again, videos.end(), std::not_fn(isSlow)))
            << "a slow video was asked for again before the other videos";
        for (const std::string& path : slow)
            EXPECT_EQ(std::ranges::count(videos, path), slowAnswersPerFile) << path;
        site::FileSet expected = source.savedFiles();
        for (int index = 0; index < slowCount; ++index) {
            for (const auto& [path, bytes] : source.posts[static_cast<std::size_t>(index)].savedFiles(source.name)) {
                if (path.ends_with(".mp4"))
                    expected.erase(path);
            }
        }
        EXPECT_THAT(missingFiles(expected), IsEmpty());
    }
}

// However many videos of a page trickle, the rest of the account does not wait for them: with one, two, four or five on
// the first page, each goes on beside the walk once it is seen to be slow, or is set aside where four go on beside it
// already, every other file of the account is saved while the slow answers are still within their window, and the slow
// videos come with their next turn once their server is quick again.
TEST_F(Hurt, TricklingVideosHoldNoOtherFileHoweverManyThereAre)
{
    // Five slow files seen one after the other, a tenth of the window each, and the rest of the account fit in one
    // window on a loaded machine.
    m_slowAnswerFloor = ApplicationContextSettings::SlowAnswerFloor{.bytes = 4'000, .window = 10s};
    const std::vector<int> slowCounts = {1, 2, 4, 5};
    std::vector<site::Account> accounts;
    for (const int slowCount : slowCounts) {
        const std::string name = "slow" + std::to_string(slowCount);
        accounts.push_back({.name = name, .posts = site::makePosts(name, 30, 3301 + 100 * slowCount)});
    }
    m_site.change([&](site::World& world) { std::ranges::copy(accounts, std::back_inserter(world.accounts)); });
    ASSERT_EQ(start(), ApplicationContextLoadingResult::Success);
    const support::CapturedLog log;
    for (std::size_t at = 0; at < accounts.size(); ++at) {
        const site::Account& source = accounts[at];
        SCOPED_TRACE(source.name);
        std::set<std::string> slow;
        site::FileSet others = source.savedFiles();
        for (int index = 0; index < slowCounts[at]; ++index) {
            const site::Post& post = source.posts[static_cast<std::size_t>(index)];
            slow.insert(post.videoPath());
            for (const auto& [path, bytes] : post.savedFiles(source.name)) {
                if (path.ends_with(".mp4"))
                    others.erase(path);
            }
        }
        m_site.tamper([slow](const site::Request& request, site::Response& response) {
            if (isMedia(request) && slow.contains(request.path())) {
                response.breakAfter = 100;
                response.breakKind = site::Break::Trickle;
            }
        });
        const std::size_t slowAnswers = log.count("too slow");
        Answer<RunReport> run;
        startSubscribe(account(source.name), run);
        ASSERT_TRUE(support::waitUntil([&] { return missingFiles(others).empty(); }));
        EXPECT_EQ(log.count("too slow"), slowAnswers) << "a file waited for a slow answer to reach its window's end";
        m_site.tamper({});
        EXPECT_EQ(run.get().result.feed, Result::Succeeded);
        EXPECT_THAT(missingFiles(source.savedFiles()), IsEmpty());
    }
}

// A link whose file falls behind while four others go on beside the queue is set aside for the file queued after it,
// and costs none of its tries: with five links whose videos trickle at their first request, each of them is saved once
// its video is asked for again, the fifth too, and so is the link given after them.
TEST_F(Hurt, ALinkSetAsideWhileFourGoOnBesideTheQueueIsSavedWithItsNextRequest)
{
    m_slowAnswerFloor = ApplicationContextSettings::SlowAnswerFloor{.bytes = 4'000, .window = 5s};
    const site::Account lena{.name = "lena", .posts = site::makePosts("lena", 6, 3801)};
    m_site.change([&](site::World& world) { world.accounts.push_back(lena); });
    ASSERT_EQ(start(), ApplicationContextLoadingResult::Success);
    std::set<std::string> slow;
    for (std::size_t at = 0; at < 5; ++at)
        slow.insert(lena.posts[at].videoPath());
    struct Asked
    {
        std::mutex mutex;
        std::set<std::string> paths;
    };
    m_site.tamper([slow, asked = std::make_shared<Asked>()](const site::Request& request, site::Response& response) {
        const std::lock_guard lock(asked->mutex);
        if (isVideo(request) && slow.contains(request.path()) && asked->paths.insert(request.path()).second) {
            response.breakAfter = 100;
            response.breakKind = site::Break::Trickle;
        }
    });
    const support::CapturedLog log;
    std::vector<Answer<SingleReport>> runs;
    // Each link is given once the one before it has left its turn, as its video fell behind.
    for (const site::Post& post : lena.posts) {
        runs.push_back(startFetch(post.link()));
        if (slow.contains(post.videoPath())) {
            ASSERT_TRUE(support::waitUntil(
                [&] { return log.count("goes on behind the links given after it") == runs.size(); }));
        }
    }
    for (std::size_t at = 0; at < runs.size(); ++at) {
        SCOPED_TRACE("link " + std::to_string(at));
        EXPECT_EQ(runs[at].get().result, SingleMediaReceivingResult::Succeeded);
        EXPECT_THAT(missingFiles(lena.posts[at].savedFiles(singleVideos)), IsEmpty());
    }
    EXPECT_GT(log.count("comes slowly while others go on beside the queue"), 0u) << "no link was set aside";
}

// A walk that ends while a slow file goes on beside it, as one stopped while it waits for its next page, ends only
// after that file has been cut at the end of its window: nothing of it is left, and the next update saves it.
TEST_F(Hurt, AWalkStoppedWhileAFileGoesOnBesideItEndsAfterThatFile)
{
    // Long enough that the file is still beside the walk when the next page is asked for.
    m_slowAnswerFloor = ApplicationContextSettings::SlowAnswerFloor{.bytes = 4'000, .window = 10s};
    const site::Account tess{.name = "tess", .posts = site::makePosts("tess", 30, 3701)};
    m_site.change([&](site::World& world) { world.accounts.push_back(tess); });
    ASSERT_EQ(start(), ApplicationContextLoadingResult::Success);
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    const auto pageAsked = std::make_shared<std::atomic<bool>>(false);
    m_site.tamper([slow = tess.posts.front().videoPath(), released, pageAsked](const site::Request& request,
                                                                               site::Response& response) {
        if (isMedia(request) && request.path() == slow) {
            response.breakAfter = 100;
            response.breakKind = site::Break::Trickle;
        }
        if (request.path() == "/api/post/item_list/" && request.parameter("cursor") == "20") {
            response.heldUntil = released;
            *pageAsked = true;
        }
    });
    const support::CapturedLog log;
    Answer<RunReport> run;
    const auto controller = startSubscribe(account(tess.name), run);
    ASSERT_TRUE(support::waitUntil([&] { return pageAsked->load(); }));
    EXPECT_EQ(log.count("too slow"), 0u) << "the slow file was cut before the page was asked for";
    controller->stop();
    release.set_value();
    EXPECT_EQ(run.get().result.feed, Result::Cancelled);
    EXPECT_GT(log.count("too slow"), 0u) << "the walk ended before the file beside it";
    EXPECT_THAT(partialFiles(), IsEmpty());

    m_site.tamper({});
    EXPECT_EQ(update(subscription(tess.name)).result.feed, Result::Succeeded);
    EXPECT_THAT(missingFiles(tess.savedFiles()), IsEmpty());
}

// A renderer that ends while the walk scrolls its page, as the system ends one that takes too much memory, costs the
// walk nothing: it opens the page again on a new renderer, reads its way back to where it was, and goes on from there,
// every post of the account saved and each file asked for once.
TEST_F(Hurt, AWalkWhoseRendererEndsWhileItScrollsGoesOnFromWhereItWasOnANewPage)
{
    const site::Account rita{.name = "rita", .posts = site::makePosts("rita", 70, 3201)};
    m_site.change([&](site::World& world) { world.accounts.push_back(rita); });
    ASSERT_EQ(start(), ApplicationContextLoadingResult::Success);
    // While the page waits for the third page of its list.
    const auto killed = std::make_shared<std::atomic<int>>(-1);
    m_site.tamper([killed, cursor = std::to_string(2 * 20)](const site::Request& request, site::Response&) {
        int none = -1;
        if (request.path() == "/api/post/item_list/" && request.parameter("cursor") == cursor &&
            killed->compare_exchange_strong(none, 0))
            *killed = support::killWebRenderers();
    });
    m_site.forgetRequests();
    EXPECT_EQ(subscribe(account(rita.name)).result.feed, Result::Succeeded);
    m_site.tamper({});
    EXPECT_GT(*killed, 0);
    EXPECT_THAT(missingFiles(rita.savedFiles()), IsEmpty());
    std::map<std::string, int> asked;
    for (const site::Request& request : m_site.requests(site::mediaHost))
        ++asked[request.path()];
    for (const auto& [path, count] : asked)
        EXPECT_EQ(count, 1) << path;
}

// Wherever a file comes from, a server that trickles it holds none of the files queued behind it: the file queued
// meanwhile is asked for before the slow file's first answer has met the end of its window, and the slow file ends
// after a bounded number of requests, never named done. The slow file is seen to be slow from its first tenth of the
// window on, held answer or not, and where nothing else waits by then a walk's own next post goes first: which of them
// comes first is left to the time that the other download takes to be queued.
TEST_F(Hurt, AFileThatTricklesGivesWayToTheFileQueuedBehindItOnEveryPathIntoTheQueue)
{
    m_slowAnswerFloor = ApplicationContextSettings::SlowAnswerFloor{.bytes = 4'000, .window = 1s};
    const site::Account erin{.name = "erin", .posts = site::makePosts("erin", 11, 2001)};
    const site::Account finn{.name = "finn", .posts = site::makePosts("finn", 2, 2101)};
    site::Track song = m_song;
    song.posts[1].photoCount = 2;
    m_site.change([&](site::World& world) {
        world.accounts.push_back(erin);
        world.accounts.push_back(finn);
        world.tracks = {song};
    });
    ASSERT_EQ(start(), ApplicationContextLoadingResult::Success);
    // The files that wait behind the slow ones are fetched again for the user.
    const SubscriptionPtr waiting = subscribe(account("erin")).subscription;
    ASSERT_TRUE(waiting);

    const auto walk = [this](const SubscriptionInfo& info) {
        return [this, info] {
            Answer<RunReport> run;
            startSubscribe(info, run);
            return std::function<bool()>(
                [run] { return run.get().result.feed == ContentReceivingResult::MediaDownloadingError; });
        };
    };
    const auto link = [this](const site::Post& post) {
        return [this, post] {
            const Answer<SingleReport> run = startFetch(post.link());
            return std::function<bool()>(
                [run] { return run.get().result == SingleMediaReceivingResult::MediaDownloadingError; });
        };
    };
    const auto refetch = [this, waiting](const site::Post& post, bool cover) {
        return [this, waiting, post, cover] {
            const MediaItemPtr item = itemOf(waiting, post.savedFiles("erin"));
            std::filesystem::remove(cover ? item->coverFilePath() : item->filePath());
            const Answer<RefetchReport> run = startRefetch(waiting, item);
            return std::function<bool()>(
                [run] { return run.get().result == SingleMediaReceivingResult::MediaDownloadingError; });
        };
    };
    const site::Post& tagged = m_cats.posts[0];
    const site::Post& photos = song.posts[1];
    const struct
    {
        const char* way;
        std::string slowPath;
        std::string slowBytes;
        site::FileSet saved;
        /// Starts the way; what it gives waits for its end, and tells whether the end was the failure of a file.
        std::function<std::function<bool()>()> start;
    } ways[] = {
        {"an account's video", m_alice.posts[0].videoPath(), site::videoBytes(m_alice.posts[0]), m_alice.savedFiles(),
         walk(account("alice"))},
        {"an account's avatar", m_me.avatarPath("l"), site::pictureBytes(m_me.avatarPath("l")), m_me.savedFiles(),
         walk(account("me"))},
        {"a hashtag post's cover", tagged.coverPath(), site::pictureBytes(tagged.coverPath()),
         site::savedFiles(m_cats.posts, "#cats"), walk(hashtag("cats"))},
        {"a photo of a track's post", photos.photoPath(1), site::pictureBytes(photos.photoPath(1)),
         site::savedFiles(song.posts, "My Song(9)"), walk(track(song))},
        {"a single link's video", finn.posts[0].videoPath(), site::videoBytes(finn.posts[0]),
         finn.posts[0].savedFiles("Single videos"), link(finn.posts[0])},
        {"a single link's cover", finn.posts[1].coverPath(), site::pictureBytes(finn.posts[1].coverPath()),
         finn.posts[1].savedFiles("Single videos"), link(finn.posts[1])},
        {"a refetch's video", erin.posts[9].videoPath(), site::videoBytes(erin.posts[9]),
         erin.posts[9].savedFiles("erin"), refetch(erin.posts[9], false)},
        {"a refetch's cover", erin.posts[10].coverPath(), site::pictureBytes(erin.posts[10].coverPath()),
         erin.posts[10].savedFiles("erin"), refetch(erin.posts[10], true)},
    };
    const support::CapturedLog log;
    for (std::size_t row = 0; row < std::size(ways); ++row) {
        const auto& [way, slowPath, slowBytes, saved, startWay] = ways[row];
        SCOPED_TRACE(way);
        const site::Post& queued = erin.posts[row];
        const MediaItemPtr queuedItem = itemOf(waiting, queued.savedFiles("erin"));
        ASSERT_TRUE(queuedItem);
        std::filesystem::remove(queuedItem->filePath());

        // The slow file's first answer waits until the other file is queued behind it; then every answer trickles.
        std::promise<void> queuedBehind;
        m_site.tamper([slowPath, held = queuedBehind.get_future().share()](const site::Request& request,
                                                                           site::Response& response) {
            if (isMedia(request) && request.path() == slowPath) {
                response.heldUntil = held;
                response.breakAfter = 100;
                response.breakKind = site::Break::Trickle;
            }
        });
        m_site.forgetRequests();
        const std::size_t logBefore = log.text().size();
        const auto ended = startWay();
        ASSERT_TRUE(support::waitUntil([&] { return asked(slowPath) == 1; }));
        const Answer<RefetchReport> other = startRefetch(waiting, queuedItem);
        const std::string queuedUrl = std::string("https://") + site::mediaHost + queued.videoPath();
        ASSERT_TRUE(support::waitUntil([&] { return log.count("waits its turn (url = " + queuedUrl + ")") == 1; }));
        queuedBehind.set_value();

        EXPECT_TRUE(ended());
        EXPECT_EQ(other.get().result, SingleMediaReceivingResult::Succeeded);
        m_site.tamper({});
        std::vector<std::string> paths;
        for (const site::Request& request : m_site.requests(site::mediaHost))
            paths.push_back(request.path());
        EXPECT_EQ(std::ranges::count(paths, slowPath), slowAnswersPerFile);
        // Only the slow file's answers are cut as too slow, whatever phase of them was.
        const std::string rowLog = log.text().substr(logBefore);
        EXPECT_LT(rowLog.find("reading headers, url = " + queued.videoPath()), rowLog.find("too slow"))
            << "the file queued behind the slow one waited for its first answer's window";

        site::FileSet whole = saved;
        std::erase_if(whole, [&](const auto& file) { return file.second == slowBytes; });
        ASSERT_EQ(whole.size() + 1, saved.size());
        EXPECT_THAT(missingFiles(whole), IsEmpty());
        EXPECT_THAT(missingFiles(queued.savedFiles("erin")), IsEmpty());
        for (const auto& [path, bytes] : saved) {
            if (bytes == slowBytes) {
                EXPECT_FALSE(std::filesystem::exists(m_output / path)) << path;
            }
        }
    }
}

// A link or a refetch whose file trickles keeps nobody waiting once its first answer has been cut: a link or a
// refetch begun while it is asked again, whatever it holds, ends first with all its files, and the slow one is still
// tried a bounded number of times and never saved.
TEST_F(Hurt, AFileThatTricklesLetsTheLinkOrRefetchBegunAfterItsFirstAnswerGoFirst)
{
    m_slowAnswerFloor = ApplicationContextSettings::SlowAnswerFloor{.bytes = 4'000, .window = 1s};
    const site::Account erin{.name = "erin", .posts = site::makePosts("erin", 2, 2001)};
    const site::Account gail{.name = "gail", .posts = site::makePosts("gail", 2, 2051)};
    site::Account finn{.name = "finn", .posts = site::makePosts("finn", 7, 2101)};
    finn.posts[3].photoCount = 2;
    const site::Post gone{.id = "2199", .author = "finn"};
    m_site.change([&](site::World& world) {
        world.accounts.push_back(erin);
        world.accounts.push_back(gail);
        world.accounts.push_back(finn);
    });
    ASSERT_EQ(start(), ApplicationContextLoadingResult::Success);
    const SubscriptionPtr erinStack = subscribe(account("erin")).subscription;
    const SubscriptionPtr gailStack = subscribe(account("gail")).subscription;
    ASSERT_TRUE(erinStack && gailStack);

    /// A request on its way: whether it has ended, and its result once it has.
    struct Begun
    {
        std::function<bool()> hasEnded;
        std::function<SingleMediaReceivingResult()> result;
    };
    const auto link = [this](const site::Post& post) {
        return [this, post] {
            const Answer<SingleReport> run = startFetch(post.link());
            return Begun{[run] { return run.hasCome(); }, [run] { return run.get().result; }};
        };
    };
    // It ends before its post's item is made.
    const auto refusedLink = [this](const site::Post& post) {
        return [this, post] {
            const Answer<SingleReport> run = startFetch(post.link());
            return Begun{[run] { return run.hasCome(); }, [run] { return run.get().info; }};
        };
    };
    // Every file of the post is gone, so that the refetch has a file to fetch after the one that gives way.
    const auto refetch = [this](const SubscriptionPtr& stack, const site::Post& post) {
        return [this, stack, post] {
            const MediaItemPtr item = itemOf(stack, post.savedFiles(stack->name()));
            std::filesystem::remove(item->filePath());
            std::filesystem::remove(item->coverFilePath());
            const Answer<RefetchReport> run = startRefetch(stack, item);
            return Begun{[run] { return run.hasCome(); }, [run] { return run.get().result; }};
        };
    };
    using enum SingleMediaReceivingResult;
    const struct
    {
        const char* ways;
        const site::Post& slow;
        std::string slowFolder;
        std::function<Begun()> startSlow;
        std::function<Begun()> startAfter;
        SingleMediaReceivingResult afterResult;
        site::FileSet afterFiles;
        /// The page of a post that the site answers with its login wall.
        std::string walledPage = {};
    } rows[] = {
        {"a link after a link", finn.posts[0], singleVideos, link(finn.posts[0]), link(finn.posts[1]), Succeeded,
         finn.posts[1].savedFiles(singleVideos)},
        // Those that fetch no file leave the slow file's request alone.
        {"a photo post's link after a link", finn.posts[2], singleVideos, link(finn.posts[2]),
         refusedLink(finn.posts[3]), PhotoPostReceived, site::FileSet()},
        {"a gone post's link after a link", finn.posts[4], singleVideos, link(finn.posts[4]), refusedLink(gone),
         PostNotFound, site::FileSet()},
        {"a link to a login wall after a link", finn.posts[5], singleVideos, link(finn.posts[5]),
         refusedLink(finn.posts[6]), LoginRequired, site::FileSet(), "/@finn/video/" + finn.posts[6].id},
        {"another stack's refetch after a refetch", erin.posts[0], "erin", refetch(erinStack, erin.posts[0]),
         refetch(gailStack, gail.posts[0]), Succeeded, gail.posts[0].savedFiles("gail")},
        {"a link after a refetch", erin.posts[1], "erin", refetch(erinStack, erin.posts[1]), link(gail.posts[1]),
         Succeeded, gail.posts[1].savedFiles(singleVideos)},
    };
    for (const auto& [ways, slow, slowFolder, startSlow, startAfter, afterResult, afterFiles, walledPage] : rows) {
        SCOPED_TRACE(ways);
        const support::CapturedLog log;
        // Every answer trickles; the second and later ones wait until the test has seen the one begun after end.
        std::promise<void> afterEnded;
        const auto asks = std::make_shared<std::atomic<int>>(0);
        m_site.tamper([path = slow.videoPath(), walledPage, held = afterEnded.get_future().share(),
                       asks](const site::Request& request, site::Response& response) {
            if (!walledPage.empty() && request.path() == walledPage)
                response = site::loginWallPage();
            if (!isMedia(request) || request.path() != path)
                return;
            if (asks->fetch_add(1) > 0)
                response.heldUntil = held;
            response.breakAfter = 100;
            response.breakKind = site::Break::Trickle;
        });
        m_site.forgetRequests();

        const Begun slowOne = startSlow();
        ASSERT_TRUE(support::waitUntil([&] { return log.count("comes too slowly; the") == 1; }));
        ASSERT_TRUE(support::waitUntil([&] { return asked(slow.videoPath()) == 2; }));
        const Begun after = startAfter();
        EXPECT_EQ(after.result(), afterResult);
        EXPECT_FALSE(slowOne.hasEnded());
        afterEnded.set_value();

        EXPECT_EQ(slowOne.result(), MediaDownloadingError);
        m_site.tamper({});
        // The request cut for the other's files is one more, and is not counted among the slow file's tries.
        const std::size_t cut = afterFiles.empty() ? 0 : 1;
        EXPECT_EQ(asked(slow.videoPath()), static_cast<std::size_t>(slowAnswersPerFile) + cut);
        EXPECT_THAT(missingFiles(afterFiles), IsEmpty());
        for (const auto& [path, bytes] : slow.savedFiles(slowFolder)) {
            if (path.ends_with(".mp4")) {
                EXPECT_FALSE(std::filesystem::exists(m_output / path)) << path;
            }
        }
    }
}

TEST_F(Hurt, MediaAddressesAndRedirectsToAnAddressAUserNameOrAnotherPortAreRefusedBeforeAnyConnection)
{
    ASSERT_EQ(start(), ApplicationContextLoadingResult::Success);
    // Every request that reached it would be a connection that the rule should have prevented.
    const support::ScriptedPeer elsewhere([](support::PeerConnection& connection) { connection.readRequest(); });
    const std::string port = std::to_string(elsewhere.port());
    const site::Posts& posts = m_alice.posts;
    const std::map<std::string, std::string> inTheFeed{
        {posts[0].coverPath(), "https://127.0.0.1:" + port + "/c/cover.jpeg"},
        {posts[1].videoPath(), "https://[::1]:" + port + "/v/ipv6.mp4"},
        {posts[2].videoPath(), std::string("https://") + site::mediaHost + ":" + port + posts[2].videoPath()},
    };
    const std::map<std::string, std::string> redirects{
        {posts[3].videoPath(), "https://127.0.0.1:" + port + "/v/x.mp4"},
        {posts[4].videoPath(), "https://www.tiktok.com@one.test:" + port + "/v/x.mp4"},
        {posts[5].coverPath(), "https://127.1:" + port + "/c/x.jpeg"},
    };
    m_site.tamper([&](const site::Request& request, site::Response& response) {
        if (request.path() == "/api/post/item_list/") {
            for (const auto& [path, address] : inTheFeed)
                response.body = replaced(response.body, mediaUrl(path), address);
        }
        if (const auto target = redirects.find(request.path()); isMedia(request) && target != redirects.end())
            response = site::redirectTo(target->second);
    });
    const support::CapturedLog log;

    const RunReport run = subscribe(account("alice"));
    EXPECT_EQ(run.result.feed, Result::MediaDownloadingError);
    EXPECT_EQ(elsewhere.connectionCount(), 0);
    for (const std::string& reason :
         {std::string("its host is an IP address"), std::string("it carries a user name"), "its port is " + port})
        EXPECT_GE(log.count("is refused: " + reason), 1u) << reason;
    // Each refusal costs its own file.
    site::FileSet expected = m_alice.savedFiles();
    for (const site::Post& post : posts) {
        for (const auto& [path, bytes] : post.savedFiles("alice")) {
            const std::string served = path.ends_with(".mp4") ? post.videoPath() : post.coverPath();
            if (inTheFeed.contains(served) || redirects.contains(served))
                expected.erase(path);
        }
    }
    EXPECT_EQ(expected.size(), m_alice.savedFiles().size() - 6);
    EXPECT_THAT(missingFiles(expected), IsEmpty());
    EXPECT_EQ(log.count("gives no answer"), 0u);
}

TEST_F(Hurt, ADiskThatFillsDuringAFileLeavesNothingOfItAndTheNextRunFetchesIt)
{
    const site::Account large = onASmallDisk("120m", 2, 0, 6'000'000);

    // The free-space check has passed when the large video is asked for; then the disk fills up to a megabyte.
    const std::filesystem::path filler = m_output / "filler";
    m_site.tamper([&](const site::Request& request, site::Response&) {
        if (request.path() == large.posts[0].videoPath() && !std::filesystem::exists(filler)) {
            const auto room = std::filesystem::space(m_output).available - 1'000'000;
            support::run({"fallocate", "-l", std::to_string(room), filler.string()});
        }
    });
    const RunReport full = subscribe(account("large"));
    std::filesystem::remove(filler);
    EXPECT_EQ(full.result.feed, Result::NotEnoughFreeDiskSpace);
    expectSoundLibrary(large.savedFiles(), "full");
    expectNoVideoOf(large.posts[0]);

    m_site.tamper({});
    EXPECT_EQ(update(subscription("large")).result.feed, Result::Succeeded);
    EXPECT_THAT(missingFiles(large.savedFiles()), IsEmpty());
    expectSoundLibrary(large.savedFiles(), "room again");
}

// A video larger than the room on its disk fills it while it is written. That file alone fails, its part removed, and
// the room that comes back takes the posts after it; the next run, with room enough, fetches it.
TEST_F(Hurt, AVideoLargerThanTheRoomOnItsDiskFailsAloneAndThePostsAfterItAreSaved)
{
    // Room for the free-space check of every file, but not for the large video.
    const site::Account large = onASmallDisk("104m", 3, 1, 112'000'000);
    const support::CapturedLog log;

    const RunReport run = subscribe(account("large"));
    EXPECT_EQ(run.result.feed, Result::MediaDownloadingError);
    EXPECT_EQ(log.count("does not fit in the free disk space"), 1u);
    for (const site::Post& post : {large.posts[0], large.posts[2]})
        EXPECT_THAT(missingFiles(post.savedFiles("large")), IsEmpty()) << post.id;
    expectNoVideoOf(large.posts[1]);

    support::run({"mount", "-o", "remount,size=300m", m_output});
    EXPECT_EQ(update(subscription("large")).result.feed, Result::Succeeded);
    EXPECT_THAT(missingFiles(large.posts[1].savedFiles("large")), IsEmpty());
}

constexpr char frontSeedVariable[] = "PELMORA_FRONT_SEED";
constexpr char frontSeedsVariable[] = "PELMORA_FRONT_SEEDS";
constexpr unsigned defaultFrontSeeds = 6;
/// More requests than this for one file is a download that does not know when to stop.
constexpr std::size_t requestsPerFileLimit = 40;

/// How the front changes a post's record in the feed's list answer.
enum class RecordChange
{
    None,
    IdAsNumber,
    IdAsFraction,
    IdAsNull,
    IdInAnArray,
    NoId,
    LoneSurrogateInTheText,
    LoneSurrogateInTheAuthor,
    TextAsANumber,
    TextAsAnArray,
    Count,
};

/// Whether the post keeps an id that it can be saved under, and its files their names.
bool keepsItsFiles(RecordChange change)
{
    using enum RecordChange;
    return change == None || change == IdAsNumber || change == LoneSurrogateInTheText || change == TextAsANumber ||
           change == TextAsAnArray;
}

bool losesItsId(RecordChange change)
{
    using enum RecordChange;
    return change == IdAsFraction || change == IdAsNull || change == IdInAnArray || change == NoId;
}

/// Changes the record as the JSON document allows; the lone surrogates, which no JSON writer makes, go into the text
/// in place of `placeholder`.
void applyRecordChange(RecordChange change, site::pages::Json& item, const std::string& id,
                       const std::string& placeholder)
{
    using enum RecordChange;
    switch (change) {
    case IdAsNumber:
        item["id"] = std::stoull(id);
        break;
    case IdAsFraction:
        item["id"] = std::stod(id) + 0.5;
        break;
    case IdAsNull:
        item["id"] = nullptr;
        break;
    case IdInAnArray:
        item["id"] = site::pages::Json::array({id});
        break;
    case NoId:
        item.erase("id");
        break;
    case LoneSurrogateInTheText:
        item["desc"] = placeholder;
        break;
    case LoneSurrogateInTheAuthor:
        item["author"]["uniqueId"] = placeholder;
        break;
    case TextAsANumber:
        item["desc"] = 42;
        break;
    case TextAsAnArray:
        item["desc"] = site::pages::Json::array({"a", 1});
        break;
    case None:
    case Count:
        break;
    }
}

/// How the front changes one answer of the media host.
enum class MediaFault
{
    Cut,
    CutChunked,
    Closed,
    Stall,
    Trickle,
    TextPage,
    RedirectToAnUnknownName,
    ServerError,
    Count,
};

void applyMediaFault(MediaFault fault, site::Response& response, std::mt19937& random)
{
    const std::size_t size = response.body.size();
    const auto breakWith = [&](site::Break kind) {
        response.breakAfter = size == 0 ? std::size_t(0) : std::size_t(random() % size);
        response.breakKind = kind;
    };
    switch (fault) {
    case MediaFault::Cut:
        breakWith(site::Break::Cut);
        break;
    case MediaFault::CutChunked:
        response.chunked = true;
        breakWith(site::Break::Cut);
        break;
    case MediaFault::Closed:
        breakWith(site::Break::Close);
        break;
    case MediaFault::Stall:
        breakWith(site::Break::Stall);
        break;
    case MediaFault::Trickle:
        breakWith(site::Break::Trickle);
        break;
    case MediaFault::TextPage:
        response = {.body = "<!DOCTYPE html><html><body>Log in to see this video.</body></html>"};
        break;
    case MediaFault::RedirectToAnUnknownName:
        response = site::redirectTo("https://nobody.invalid/v/x.mp4");
        break;
    case MediaFault::ServerError:
        response = {.status = 503, .body = "<html>come back later</html>"};
        break;
    case MediaFault::Count:
        break;
    }
}

/// What the front did to the files of one run, filled on the site's threads.
struct FrontLog
{
    std::mutex mutex;
    /// By media path, the requests so far.
    std::map<std::string, std::size_t> requests;
    /// The media paths of which an answer was changed.
    std::set<std::string> faulted;
    /// Every whole body that the site meant to send for a media file.
    std::set<std::string> served;
};

class SeededFront : public Hurt
{
protected:
    SeededFront()
    {
        // A stall or a trickle is cut within a second, as a body that comes too slowly.
        m_slowAnswerFloor = ApplicationContextSettings::SlowAnswerFloor{.bytes = 4'000, .window = 1s};
    }

    static std::vector<unsigned> seeds()
    {
        if (const char* one = std::getenv(frontSeedVariable))
            return {static_cast<unsigned>(std::stoul(one))};
        const char* count = std::getenv(frontSeedsVariable);
        std::vector<unsigned> all(count ? std::stoul(count) : defaultFrontSeeds);
        std::iota(all.begin(), all.end(), 1u);
        return all;
    }

    /// An account of its own for the seed, with videos and a photo post.
    site::Account accountOf(unsigned seed)
    {
        const std::string name = "front" + std::to_string(seed);
        // Ids of their own: the media host serves a file by its post's id.
        site::Account account{.name = name, .posts = site::makePosts(name, 6, static_cast<int>(1'000'000 + 10 * seed))};
        account.posts[2].photoCount = 2;
        m_site.change([&](site::World& world) { world.accounts.push_back(account); });
        return account;
    }

    /// Changes a third of the records, by the seed's own random sequence.
    static std::map<std::string, RecordChange> recordChangesOf(const site::Account& account, unsigned seed)
    {
        std::mt19937 random(seed);
        std::map<std::string, RecordChange> changes;
        for (const site::Post& post : account.posts)
            changes[post.id] =
                random() % 3 == 0 ? RecordChange(random() % unsigned(RecordChange::Count)) : RecordChange::None;
        return changes;
    }

    /// The front for the seed: the feed's records changed as `changes` says, and one media answer in five changed by
    /// a random sequence of the seed, the path and the request's number, so that the run's order does not matter.
    site::StandInSite::Tamperer front(unsigned seed, const std::map<std::string, RecordChange>& changes,
                                      const std::shared_ptr<FrontLog>& log)
    {
        constexpr char placeholder[] = "lone-half-of-a-pair";
        const auto feed = changingFeed(
            [changes, placeholder](site::pages::Json& item, const std::string& id) {
                if (const auto change = changes.find(id); change != changes.end())
                    applyRecordChange(change->second, item, id, placeholder);
            },
            [placeholder](std::string body) { return replaced(body, placeholder, R"(a\ud800b\udfff)"); });
        return [seed, feed, log](const site::Request& request, site::Response& response) {
            feed(request, response);
            if (!isMedia(request))
                return;
            const std::lock_guard lock(log->mutex);
            const std::size_t number = log->requests[request.path()]++;
            if (response.status == 200)
                log->served.insert(response.body);
            std::seed_seq sequence{seed, static_cast<unsigned>(std::hash<std::string>()(request.path())),
                                   static_cast<unsigned>(number)};
            std::mt19937 random(sequence);
            if (random() % 5 != 0)
                return;
            log->faulted.insert(request.path());
            applyMediaFault(MediaFault(random() % unsigned(MediaFault::Count)), response, random);
        };
    }

    static std::vector<std::string> mediaPathsOf(const site::Post& post)
    {
        std::vector<std::string> paths{post.coverPath()};
        if (post.photoCount == 0)
            paths.push_back(post.videoPath());
        for (int index = 0; index < post.photoCount; ++index)
            paths.push_back(post.photoPath(index));
        return paths;
    }

    /// Asks, side by side under the same front, for a post of the account by its link and for the video of another
    /// saved post again: each file of theirs goes through the one queue with the other's. Gives the post of the link,
    /// or nothing where the account has too few posts whose files came whole.
    std::optional<site::Post> fetchBesideEachOther(const site::Account& account,
                                                   const std::map<std::string, RecordChange>& changes)
    {
        std::vector<site::Post> whole;
        for (const site::Post& post : account.posts) {
            if (post.photoCount == 0 && keepsItsFiles(changes.at(post.id)) &&
                missingFiles(post.savedFiles(account.name)).empty())
                whole.push_back(post);
        }
        if (whole.size() < 2)
            return std::nullopt;
        const SubscriptionPtr saved = subscription(account.name);
        const MediaItemPtr item = itemOf(saved, whole[1].savedFiles(account.name));
        if (!item)
            return std::nullopt;
        std::filesystem::remove(item->filePath());
        const Answer<RefetchReport> refetched = startRefetch(saved, item);
        const Answer<SingleReport> linked = startFetch(whole[0].link());
        refetched.get();
        linked.get();
        return whole[0];
    }

    /// Holds the one rule for the run of one seed.
    void expectOnlyFaultedFilesMissing(const site::Account& account, const std::map<std::string, RecordChange>& changes,
                                       const std::optional<site::Post>& linked, FrontLog& log)
    {
        const std::lock_guard lock(log.mutex);
        for (const auto& [path, count] : log.requests)
            EXPECT_LE(count, requestsPerFileLimit) << path << " was asked for again and again";
        EXPECT_THAT(partialFiles(), IsEmpty());
        EXPECT_THAT(damagedFiles(account.savedFiles()), IsEmpty());
        // Every file under a final name, whatever its name, holds a body that the site meant to send whole.
        std::vector<std::filesystem::path> files;
        for (const std::string& file : support::listFiles(m_output / account.name))
            files.push_back(m_output / account.name / file);
        for (const std::string& file : support::listFiles(m_output / singleVideos)) {
            if (file.find(account.name + "_") != std::string::npos)
                files.push_back(m_output / singleVideos / file);
        }
        for (const std::filesystem::path& file : files) {
            EXPECT_TRUE(log.served.contains(support::readFile(file)))
                << file << " holds other bytes than any that were served";
            EXPECT_EQ(file.filename().string().find("__"), std::string::npos) << "a file named without an id: " << file;
        }
        if (linked && std::ranges::none_of(mediaPathsOf(*linked),
                                           [&](const std::string& path) { return log.faulted.contains(path); })) {
            EXPECT_THAT(missingFiles(linked->savedFiles(singleVideos)), IsEmpty())
                << "the link of post " << linked->id << " came to harm from another's fault";
        }
        for (const site::Post& post : account.posts) {
            const RecordChange change = changes.at(post.id);
            const auto paths = mediaPathsOf(post);
            const bool faulted =
                std::ranges::any_of(paths, [&](const std::string& path) { return log.faulted.contains(path); });
            if (keepsItsFiles(change) && !faulted) {
                EXPECT_THAT(missingFiles(post.savedFiles(account.name)), IsEmpty())
                    << "post " << post.id << " came to harm from another's fault";
            }
            if (losesItsId(change)) {
                EXPECT_TRUE(
                    std::ranges::none_of(paths, [&](const std::string& path) { return log.requests.contains(path); }))
                    << "post " << post.id << " has no usable id";
            }
        }
    }
};

// The service's answers and the media host's change by a seed: ids sent as numbers, fractions, null, arrays or not at
// all, texts of another kind or with lone halves of surrogate pairs; answers cut, cut in chunks, closed, stalled,
// trickled, replaced by a login page, a server error or a redirect to a name nobody resolves. After the walk, a post's
// link and the refetch of another post share the queue under the same front. For every seed, each file under a final
// name holds bytes that the site served whole, the posts whose records and files were left alone are saved in full,
// by the walk, the link and the refetch alike, no file is asked for without end, and a post without a usable id is not
// fetched at all.
TEST_F(SeededFront, OneFilesFaultCostsThatFileAloneAndAFileNamedDoneHoldsTheServedBytes)
{
    ASSERT_EQ(start(), ApplicationContextLoadingResult::Success);
    for (const unsigned seed : seeds()) {
        SCOPED_TRACE(std::string("run again with ") + frontSeedVariable + "=" + std::to_string(seed));
        const site::Account source = accountOf(seed);
        const auto changes = recordChangesOf(source, seed);
        const auto log = std::make_shared<FrontLog>();
        m_site.tamper(front(seed, changes, log));
        subscribe(account(source.name));
        const std::optional<site::Post> linked = fetchBesideEachOther(source, changes);
        m_site.tamper({});
        expectOnlyFaultedFilesMissing(source, changes, linked, *log);
    }
}

} // namespace
} // namespace corvane::dravelin
