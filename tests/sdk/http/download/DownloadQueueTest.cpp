/*
 * Runs downloads against local servers and checks the result each file's owner receives and the
 * bytes left on disk. The servers are an nginx that serves a random video and scripted peers that
 * cut, stall or send without end. Most tests queue elements on a DownloadManager and read one
 * DownloadResult per file from an inbox; the last two drive the queue and the URL list directly
 * and read state reports instead. Handlers run on the fixture's HTTP thread, so a test that must
 * prove silence joins that thread before it looks at the inbox or the folder.
 */
#include "DownloadTest.h"

#include <corvane/http/download/DownloadManager.h>
#include <corvane/http/download/HttpDownloaderMulti.h>
#include <corvane/http/download/HttpDownloaderMulti2.h>
#include <corvane/http/download/HttpDownloaderUrls2.h>
#include <corvane/http/requests/HttpSessionEmulatorCookiesExt.h>

#include <support/Proxies.h>

#include <latch>

using namespace corvane;
using namespace corvane::downloader;
using http_downloader::download_state_t;
using Report = http_downloader::DownloadReport;
using enum DownloadResult;
using enum download_state_t;

namespace {

using States = support::Inbox<Report>;

// Gives the list downloader its addresses by index. The size is known from the start, and an index
// past the end throws from `at`.
struct UrlList : http_downloader_urls2::UrlSource
{
    explicit UrlList(std::vector<std::string> urls) : urls(std::move(urls)) {}
    std::string url(std::uint64_t index) override { return urls.at(index); }
    std::optional<std::uint64_t> size() override { return urls.size(); }

    std::vector<std::string> urls;
};

class DownloadQueueTest : public DownloadTest
{
protected:
    // The server holds the same bytes as `video`, so a saved file can be compared with the member
    // directly.
    DownloadQueueTest() { nginx.put("/video", video); }

    // Starts a download that writes "prefix" and then the body of each URL in turn into one file.
    // Reports of every list go to the shared `states`, so one list must be read to its final state
    // before the next starts.
    std::unique_ptr<http_downloader_instance> startList(std::vector<std::string> urls, const std::string& path,
                                                        http_downloader::ProgressSink progress = {})
    {
        return create_http_downloader_urls2(context, std::make_shared<UrlList>(std::move(urls)), "prefix", {}, {}, path,
                                            states, std::move(progress));
    }

    // Takes reports until one is neither `started` nor `downloading`. Any other state ends the
    // search, `paused` and `none` included, so it suits only downloads that nobody pauses.
    Report finalState() const
    {
        const Report state = states.next();
        return state == Report(started) || state == Report(downloading) ? finalState() : state;
    }

    const std::string videoUrl = "https://one.test/video";
    // `/hop` and `/echo` work together: the redirect leads to an answer that repeats the Cookie
    // and Referer headers of the second request.
    const support::Nginx nginx{{.server = R"(
        location = /520 { return 520 "error page"; }
        location = /small { return 200 "small"; }
        location = /empty { return 200 ""; }
        location = /hop { return 302 /echo; }
        location = /echo { return 200 "$http_cookie $http_referer"; })"}};
    const support::Inbox<DownloadResult> results;
    const States states;
};

TEST_F(DownloadQueueTest, EachFileGetsOneResultInTurnWhateverGoesWrong)
{
    // Serves the same video on ports of its own, so that its self-signed certificate is what sets
    // the case on port 444 apart.
    const support::Nginx untrusted(
        {.certificate = support::CertificateKind::SelfSigned, .httpPort = 81, .httpsPort = 444});
    untrusted.put("/video", video);
    // Promises 100 bytes and sends the five of "start", so the body can never be complete.
    const support::ScriptedPeer cutting([](support::PeerConnection& connection) {
        connection.readRequest();
        connection.write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nstart");
    });
    const auto elsewhere = support::makeTemporaryFolder();
    const auto smallVolume = support::makeTemporaryFolder();
    // The volume has far more room than the 300'000 bytes of the video, yet the case below expects
    // NotEnoughSpace, and expects it although the folder `missing` is not there either. Mounting
    // needs the rights to do so.
    support::run({"mount", "-t", "tmpfs", "-o", "size=50m", "tmpfs", smallVolume});
    // Opening `/dev/full` succeeds and each write to it fails for want of space, so this reaches
    // the error of a write, not of an open.
    std::filesystem::create_symlink("/dev/full", elsewhere / "full");
    // A download makes no folder: one that is not there, or has gone, is the owner's to make or to miss.
    std::filesystem::create_directories(folder / "new" / "ñ");

    // Results carry no name of their file, so the order of this table is what matches each one to
    // its case.
    const std::tuple<std::string, std::string, DownloadResult> cases[] = {
        {videoUrl, folder / "new" / "ñ" / "first", Success},
        {"https://one.test/missing", folder / "404", DownloadError},
        {"https://one.test/520", folder / "520", DownloadError},
        {"https://one.test:444/video", folder / "untrusted", DownloadError},
        {"file://" + (nginx.root() / "video").string(), folder / "local", DownloadError},
        {"", "", DownloadError},
        {urlOf(cutting), elsewhere / "cut", DownloadError},
        {videoUrl, folder, FileError},
        {videoUrl, folder / "gone" / "video", FileError},
        {videoUrl, smallVolume / "missing" / "video", NotEnoughSpace},
        {videoUrl, elsewhere / "full", NotEnoughSpace},
        {"https://one.test/small", elsewhere / "full", NotEnoughSpace},
        {"https://one.test/empty", folder / "empty", Success},
        {"HTTP://one.test/video", folder / "last", Success},
    };
    {
        // The scope ends the manager before the inbox is checked for results beyond one for each
        // file.
        DownloadManager manager(context);
        // A download refused for its header still reports through the queue, and its result comes
        // before those of the files added after it.
        manager.download({videoUrl, folder / "refused", results, {}, {{"Upgrade", "cannot be sent"}}});
        for (const auto& [url, path, result] : cases)
            manager.download({url, path, results});
        EXPECT_EQ(results.next(), DownloadError);
        for (const auto& [url, path, result] : cases)
            EXPECT_EQ(results.next(), result) << url << " into " << path;
    }
    EXPECT_TRUE(results.takeAll().empty());
    // Failed downloads leave no file behind. The listing names files only, hence the separate
    // check for the folder `gone`.
    EXPECT_THAT(support::listFiles(folder), testing::ElementsAre("empty", "last", "new/ñ/first"));
    EXPECT_FALSE(std::filesystem::exists(folder / "gone"));
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing 300'000 random bytes.
    EXPECT_TRUE(support::readFile(folder / "new/ñ/first") == video);
    EXPECT_TRUE(support::readFile(folder / "last") == video);
}

// The reason that the exchange gives reaches the file's owner as it is: a host that is not there is told apart from a
// name that could not be looked up.
TEST_F(DownloadQueueTest, AFileWhoseHostGivesNoAnswerGetsTheReasonThatTheExchangeFound)
{
    // Nothing listens on port 1 of a host that resolves, while the second name does not resolve at
    // all.
    const std::pair<std::string, DownloadResult> cases[] = {
        {"https://one.test:1/video", NetworkError},
        {"https://nowhere.test/video", HostLookupError},
    };
    DownloadManager manager(context);
    for (const auto& [url, result] : cases) {
        DownloadElement element(url, folder / "unanswered", results);
        element.singleAttempt = std::chrono::seconds(5);
        manager.download(std::move(element));
        EXPECT_EQ(results.next(), result) << url;
    }
}

TEST_F(DownloadQueueTest, AFileWhoseResourceChangesMidwayIsWrittenAgainFromItsStart)
{
    // The first version is cut after a third; the second is a 200 with other bytes and no validator.
    const std::string changed = support::randomBytes(video.size() - 1'000, 7);
    const support::ScriptedPeer changing([&](support::PeerConnection& connection) {
        connection.readRequest();
        if (connection.number() == 0) {
            connection.write(format("HTTP/1.1 200 OK\r\nETag: \"1\"\r\nContent-Length: %1%\r\n\r\n", video.size()) +
                             video.substr(0, video.size() / 3));
        } else {
            connection.write(format("HTTP/1.1 200 OK\r\nContent-Length: %1%\r\n\r\n", changed.size()) + changed);
        }
    });
    DownloadManager manager(context);
    manager.download({urlOf(changing), folder / "changed", results});

    EXPECT_EQ(results.next(), Success);
    // The whole answer to the resume is used as it comes: a third connection would mean that it
    // was thrown away and asked for again.
    EXPECT_EQ(changing.connectionCount(), 2);
    EXPECT_TRUE(support::readFile(folder / "changed") == changed);
}

TEST_F(DownloadQueueTest, AFileOnAHostThatWasSilentIsAskedForOnceWithAShortTimeout)
{
    // Far longer than the element's own 200 ms, so a download that went by the context's setting
    // would not end in good time.
    context.settings()->startTimeout = std::chrono::minutes(2);
    const support::ScriptedPeer silent([](support::PeerConnection& connection) { connection.stall(); });
    DownloadManager manager(context);
    // With https the peer falls silent before the handshake, so the limit has to cover more than
    // the wait for an answer.
    DownloadElement element(urlOf(silent, "https"), folder / "silent", results);
    element.singleAttempt = std::chrono::milliseconds(200);
    manager.download(std::move(element));

    EXPECT_EQ(results.next(), NetworkError);
    EXPECT_EQ(silent.connectionCount(), 1);
}

TEST_F(DownloadQueueTest, TheElementsCookiesOutliveARedirectWithinTheHost)
{
    context.setSessionEmulator(http::HttpSessionEmulatorCookiesExt::create(http::cookie_store()));
    DownloadManager manager(context);
    manager.download({"https://one.test/hop", folder / "echo", results, {{"sid", "fresh"}}, {{"Referer", "page"}}});
    EXPECT_EQ(results.next(), Success);
    // The text is the Cookie header, a space and the Referer, as `/echo` received them after the
    // redirect.
    EXPECT_EQ(support::readFile(folder / "echo"), "sid=fresh page");
}

TEST_F(DownloadQueueTest, ADownloadKeepsTheProxyThatItWasAddedWith)
{
    const support::Tinyproxy proxy;
    DownloadManager manager(context);
    // Holds both downloads in the queue while the proxy changes. If the first could start at once,
    // it might finish before the change and the test would show nothing.
    manager.setMaxActiveCount(0);
    manager.download({videoUrl, folder / "direct", results});
    manager.setProxySettings({http::ProxyType::Http, "127.0.0.1", std::to_string(proxy.port())});
    manager.download({"https://two.test/video", folder / "proxied", results});
    manager.setMaxActiveCount(1);

    EXPECT_EQ(results.next(), Success);
    EXPECT_EQ(results.next(), Success);
    EXPECT_TRUE(support::readFile(folder / "proxied") == video);
    // The proxy may write its log after the file is saved, so the entry is waited for. The two
    // host names tell the downloads apart in it.
    EXPECT_TRUE(support::waitUntil([&] { return proxy.log().find("two.test") != std::string::npos; }));
    EXPECT_THAT(proxy.log(), testing::Not(testing::HasSubstr("one.test")));
}

TEST_F(DownloadQueueTest, CancelsWaitingAndRunningDownloadsAndEndsSilently)
{
    const support::ScriptedPeer endless(sendForever);
    // Returns only once a first position is reported, so the download is known to be running and
    // not just queued.
    const auto startEndless = [&](DownloadManager& manager) {
        const support::Inbox<std::uint64_t> positions;
        DownloadElement element(urlOf(endless), folder / "endless", results);
        element.onProgress = positions;
        const std::uint64_t id = manager.download(element);
        positions.next();
        return id;
    };
    {
        DownloadManager manager(context);
        const std::uint64_t running = startEndless(manager);
        // This one waits behind the endless download, so its Canceled must arrive while the other
        // still runs.
        manager.cancel(manager.download({videoUrl, folder / "waiting", results}));
        EXPECT_EQ(results.next(), Canceled);
        manager.cancel(running);
        EXPECT_EQ(results.next(), Canceled);

        // Leaves one download running and one waiting when the manager is destroyed; neither may
        // report a result.
        startEndless(manager);
        manager.download({videoUrl, folder / "waiting", results});
    }
    // Lets handlers still pending on the thread run first, so that a late result would be seen.
    httpThread.join();
    EXPECT_TRUE(results.takeAll().empty());
    EXPECT_EQ(endless.connectionCount(), 2);
    EXPECT_THAT(support::listFiles(folder), testing::ElementsAre("endless"));
}

TEST_F(DownloadQueueTest, AResultHandlerMayReleaseTheManager)
{
    auto manager = std::make_shared<DownloadManager>(context);
    // Keeps the handler from releasing the manager while this thread still uses it to add the
    // second file.
    std::latch handedOver(1);
    manager->download({videoUrl, folder / "first", [&](DownloadResult result) {
                           handedOver.wait();
                           manager.reset();
                           // Reported after the release, so the test goes on only once the manager
                           // has been let go from inside its own handler.
                           results(result);
                       }});
    manager->download({videoUrl, folder / "second", results});
    handedOver.count_down();

    EXPECT_EQ(results.next(), Success);
    httpThread.join();
    EXPECT_THAT(support::listFiles(folder), testing::ElementsAre("first"));
}

TEST_F(DownloadQueueTest, APausedDownloadLetsTheNextOneRun)
{
    const support::ScriptedPeer endless(sendForever);
    http_downloader_queue queue;
    const auto add = [&](const std::string& url, const std::string& path, const States& sink) {
        const auto factory = [this, url, path](http_downloader::StateSink report) {
            return create_http_downloader_multi2(context, url, {}, {}, path, report, nullptr, 0,
                                                 http::HttpDownloaderMulti::unbounded);
        };
        return queue.add(factory, sink, nullptr);
    };
    // An inbox apart from `states`, so that the reports of the two downloads cannot mix.
    const States endlessStates;
    const std::uint64_t id = add(urlOf(endless), "/dev/null", endlessStates);
    add(videoUrl, folder / "video", states);

    EXPECT_EQ(endlessStates.next(), Report(started));
    queue.pause(id);
    EXPECT_EQ(endlessStates.next(), Report(paused));
    // The video can finish only if the pause gave up the place that the endless download held.
    EXPECT_EQ(finalState(), Report(Success));
    queue.resume(id);
    // The finished download may still hold the place; the paused one then waits, which is reported as `none`.
    const Report state = endlessStates.next();
    EXPECT_EQ(state == Report(none) ? endlessStates.next() : state, Report(resumed));
    queue.cancel(id);
    EXPECT_EQ(endlessStates.next(), Report(Canceled));
}

TEST_F(DownloadQueueTest, AUrlListMakesOneFile)
{
    const support::Inbox<std::uint64_t> positions;
    auto list = startList({videoUrl, "https://one.test/empty", "https://one.test/small"}, folder / "joined", positions);
    EXPECT_EQ(finalState(), Report(Success));
    EXPECT_TRUE(support::readFile(folder / "joined") == "prefix" + video + "small");
    const auto reported = positions.takeAll();
    EXPECT_TRUE(std::ranges::is_sorted(reported));
    // Positions run on across the files and leave out the prefix: 300'000 + 0 + 5 = 300'005.
    EXPECT_EQ(reported.back(), video.size() + 5);

    list = startList({videoUrl, "https://one.test/missing", videoUrl}, folder / "broken");
    EXPECT_EQ(finalState(), Report(DownloadError));
    list = startList({videoUrl}, folder);
    EXPECT_EQ(finalState(), Report(FileError));
    // With no URLs the prefix is still written, which is enough to meet the full device.
    list = startList({}, "/dev/full");
    EXPECT_EQ(finalState(), Report(NotEnoughSpace));

    const support::ScriptedPeer endless(sendForever);
    list = startList({urlOf(endless), urlOf(endless)}, "/dev/null");
    EXPECT_EQ(states.next(), Report(started));
    list->cancel();
    EXPECT_EQ(finalState(), Report(Canceled));
    httpThread.join();
    // Canceling during the first URL must not move the list on to the second.
    EXPECT_EQ(endless.connectionCount(), 1);
}

} // namespace
