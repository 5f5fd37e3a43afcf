/*
 * Pastes post links into a running application context and checks the outcome against a simulated
 * site whose answers each test can alter. A fetch yields two results, info for the post's page and
 * result for its files, and the tests compare them with the files on disk, the library's list, the
 * log and the requests the site counted. Many tests follow one path: install a hook with tamper,
 * expect a failure, clear the hook with an empty one, then fetch the same link and expect whole
 * files. Posts already saved are not fetched again, so loops over several faults or spellings tend
 * to give each its own post.
 */
#include "CoreFixture.h"

#include <corvane/downloader/Utils.h>
#include <corvane/http/text/HttpError.h>
#include <support/CapturedLog.h>
#include <support/Files.h>
#include <support/ScriptedPeer.h>
#include <support/SilentResolver.h>

#include <boost/algorithm/string/replace.hpp>

namespace corvane::dravelin {
namespace {

using Result = SingleMediaReceivingResult;
using testing::AnyOf;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

// Starts the context before the test body runs. EXPECT is used because gtest's ASSERT macros
// return from the enclosing function and so cannot stand in a constructor; after a failed start
// the body still runs.
class SinglePost : public CoreFixture
{
protected:
    SinglePost() { EXPECT_EQ(start(), ApplicationContextLoadingResult::Success); }

    // A copy taken while the fixture is being built, so a test that changes the site's world later
    // keeps the post it began with.
    const site::Post m_post = m_alice.posts.front();
};

TEST_F(SinglePost, ALinkBecomesAVideoItsCoverAndARowThatOutlastARestart)
{
    // The short link is pasted, yet the item's url below must be the full link, so the address is
    // resolved before it is stored.
    const SingleReport run = fetch(m_post.shortLink());
    ASSERT_EQ(run.info, Result::Succeeded);
    ASSERT_EQ(run.result, Result::Succeeded);
    EXPECT_THAT(missingFiles(m_post.savedFiles("Single videos")), IsEmpty());
    EXPECT_EQ(run.item->filePath(), (m_output / "Single videos" / "alice_1700000107_107.mp4").string());
    EXPECT_EQ(run.item->url(), m_post.link());
    EXPECT_THAT(m_context->singleMedias(), SizeIs(1));

    // The context is closed before the table is read, so the row compared is what reached the
    // database and not what the context holds in memory.
    shutDown();
    // The path in the row begins with a slash and is relative to the output folder. The last
    // column is a test for NULL: 1 means that the row belongs to no subscription.
    EXPECT_EQ(sql("SELECT id, authorName, relativePath, downloaded, coverDownloaded, sourceType, "
                  "subscriptionDatabaseId IS NULL FROM MediaItems"),
              "107|alice|/Single videos/alice_1700000107_107.mp4|1|1|3|1\n");

    ASSERT_EQ(start(), ApplicationContextLoadingResult::Success);
    // This must be an ASSERT, since the next line reads element 0 and would run past the end of an
    // empty list.
    ASSERT_THAT(m_context->singleMedias(), SizeIs(1));
    EXPECT_EQ(m_context->singleMedias()[0]->description(), m_post.description);

    // The library says what is there, so a second paste fetches nothing.
    const std::size_t requests = mediaRequestCount();
    // The first paste used the short link and this one the full link, so the post is recognised by
    // what it is and not by the text pasted.
    EXPECT_EQ(fetch(m_post.link()).result, Result::Succeeded);
    EXPECT_EQ(mediaRequestCount(), requests);
    EXPECT_THAT(m_context->singleMedias(), SizeIs(1));
}

TEST_F(SinglePost, AFileOfASavedPostThatIsGoneOrCutShortIsFetchedAgainWhenItsLinkIsAskedFor)
{
    ASSERT_EQ(fetch(m_post.link()).result, Result::Succeeded);
    const std::filesystem::path video = m_output / "Single videos/alice_1700000107_107.mp4";
    const std::filesystem::path cover = m_output / "Single videos/cover/alice_1700000107_107_cover.jpeg";
    // The cases run in turn on the same post, and each relies on the fetch before it having
    // repaired both files. The third, for instance, halves a video that the first removed, and
    // file_size would throw if it had not come back. The grown cover shows that a file longer than
    // the saved one counts as changed too, not only a shorter one.
    const struct
    {
        const char* change;
        std::function<void()> make;
    } cases[] = {
        {"video removed", [&] { std::filesystem::remove(video); }},
        {"cover removed", [&] { std::filesystem::remove(cover); }},
        {"video cut short", [&] { std::filesystem::resize_file(video, std::filesystem::file_size(video) / 2); }},
        {"cover grown", [&] { support::writeFile(cover, support::readFile(cover) + "more"); }},
    };
    for (const auto& [change, make] : cases) {
        SCOPED_TRACE(change);
        make();
        // The count is cleared after the first download and before this one, so the single request
        // expected below belongs to this repair alone.
        m_site.forgetRequests();
        EXPECT_EQ(fetch(m_post.link()).result, Result::Succeeded);
        EXPECT_THAT(missingFiles(m_post.savedFiles("Single videos")), IsEmpty());
        EXPECT_THAT(damagedFiles(m_post.savedFiles("Single videos")), IsEmpty());
        // Only the changed file.
        EXPECT_EQ(mediaRequestCount(), 1u);
        // A repair reuses the library's entry and adds no second one for the same post.
        EXPECT_THAT(m_context->singleMedias(), SizeIs(1));
    }

    // The sizes outlast a restart; a file as it was saved is not fetched again.
    ASSERT_EQ(start(), ApplicationContextLoadingResult::Success);
    // Two pastes follow. The first finds a video of 10 bytes and an untouched cover, so it makes
    // one request; the second finds both files at their recorded sizes and makes none.
    std::filesystem::resize_file(video, 10);
    m_site.forgetRequests();
    EXPECT_EQ(fetch(m_post.link()).result, Result::Succeeded);
    EXPECT_EQ(mediaRequestCount(), 1u);
    m_site.forgetRequests();
    EXPECT_EQ(fetch(m_post.link()).result, Result::Succeeded);
    EXPECT_EQ(mediaRequestCount(), 0u);
    EXPECT_THAT(damagedFiles(m_post.savedFiles("Single videos")), IsEmpty());
}

TEST_F(SinglePost, AHostileAuthorNameStaysInsideTheOutputFolder)
{
    // The quotes are part of the text replaced, so the author's name as a JSON value changes while
    // "@alice" in an address, which has no quotes around it, stays as it was.
    m_site.tamper([](const site::Request& request, site::Response& response) {
        if (request.path().find("/video/") != std::string::npos)
            boost::replace_all(response.body, "\"alice\"", "\"../../x\"");
    });
    const SingleReport run = fetch(m_post.link());
    ASSERT_EQ(run.result, Result::Succeeded);
    // The item keeps the name just as the site gave it; only the file name is made harmless to the
    // path.
    EXPECT_EQ(run.item->authorName(), "../../x");

    // Neither a way up nor a hidden file: the first dot and the slashes become their full-width look-alikes.
    const std::string saved = "\xEF\xBC\x8E.\xEF\xBC\x8F..\xEF\xBC\x8Fx_1700000107_107";
    // The listing starts one level above the output folder because that is where a raw name would
    // lead: "Library/Single videos/../../x" ends up beside "Library". The list is exact, so a
    // stray or temporary file fails the test as well.
    EXPECT_EQ(support::listFiles(m_output.parent_path()),
              (std::vector<std::string>{"Library/Single videos/cover/" + saved + "_cover.jpeg",
                                        "Library/Single videos/" + saved + ".mp4", "Library/data.sqlite",
                                        "Library/data.sqlite-wal"}));
}

TEST_F(SinglePost, FailuresAreReportedAndLeaveNoFileUnderAFinalName)
{
    // A post with photos is turned away at the info stage, which is why info is checked here and
    // not result. The link with an extra digit names a post that the site does not have.
    m_site.change([](site::World& world) { world.accounts[0].posts[1].photoCount = 2; });
    EXPECT_EQ(fetch(m_alice.posts[1].link()).info, Result::PhotoPostReceived);
    EXPECT_EQ(fetch(m_post.link() + "0").info, Result::PostNotFound);

    // Only the video fails; the cover is still answered as usual, which the checks below depend
    // on.
    m_site.tamper([](const site::Request& request, site::Response& response) {
        if (request.path().ends_with(".mp4"))
            response = {.status = 500, .body = "broken"};
    });
    const SingleReport broken = fetch(m_post.link());
    EXPECT_EQ(broken.result, Result::MediaDownloadingError);
    EXPECT_THAT(m_context->singleMedias(), IsEmpty());
    // Exactly one entry is allowed and it must be the cover, so neither a video nor a partial file
    // may remain in the folder.
    EXPECT_THAT(support::listFiles(m_output / "Single videos"), testing::ElementsAre(HasSubstr("cover/")));

    // The next paste fetches only what is missing.
    m_site.tamper({});
    m_site.forgetRequests();
    EXPECT_EQ(fetch(m_post.link()).result, Result::Succeeded);
    // The one request is for the video. The cover left by the failed paste is used again, although
    // the failed post had no entry in the library.
    EXPECT_THAT(m_site.requests(site::mediaHost), SizeIs(1));
    EXPECT_THAT(missingFiles(m_post.savedFiles("Single videos")), IsEmpty());
}

// A host name has no case, and a trailing dot names the same host: such a link saves its post as the plain one does.
TEST_F(SinglePost, ALinkWithTheHostInCapitalsOrWithATrailingDotSavesItsPost)
{
    const std::string plainHost = "https://www.tiktok.com/";
    const char* const hosts[] = {"https://WWW.TIKTOK.COM/", "https://www.tiktok.com./", "https://Www.TikTok.Com./"};
    // Each spelling gets its own post, since a post already saved would succeed without
    // downloading anything.
    for (std::size_t index = 0; index < std::size(hosts); ++index) {
        SCOPED_TRACE(hosts[index]);
        const site::Post& post = m_alice.posts.at(index);
        std::string link = post.link();
        // The replacement below cuts off as many characters as the plain host has, so the link
        // must begin with it.
        ASSERT_TRUE(link.starts_with(plainHost));
        link.replace(0, plainHost.size(), hosts[index]);
        ASSERT_TRUE(utils::isSingleMediaLink(link));
        EXPECT_EQ(fetch(link).result, Result::Succeeded);
        EXPECT_THAT(missingFiles(post.savedFiles("Single videos")), IsEmpty());
    }
}

TEST_F(SinglePost, AWebPageWhereAFileShouldBeIsAFailureAndTheNextPasteSavesTheFile)
{
    // One faulty answer: the page sent and which of the post's two files it replaces. The other
    // file is served normally.
    struct Case
    {
        const char* name;
        bool cover;
        site::Response page;
    };
    const std::string wall = "<!DOCTYPE html><html><body>Please log in</body></html>";
    // A page of more than 100,000 bytes, so the refusal must hold for a body much longer than its
    // first bytes.
    std::string longWall = "<!DOCTYPE html><html><body>";
    while (longWall.size() < 100'000)
        longWall += "<p>Please log in to see this picture.</p>";
    // Some pages admit their type, while others claim to be bytes, a picture or a video and can
    // only be told by their content, even behind white space or a byte order mark. The UTF-16 text
    // is built with its length, 2 bytes of mark and 14 characters of 2 bytes, 30 in all, because a
    // plain C string would end at its first zero byte.
    const Case cases[] = {
        {"login wall", false, {.body = wall}},
        {"long login wall", true, {.body = longWall + "</body></html>"}},
        {"plain text", true, {.body = "Access denied", .contentType = "text/plain"}},
        {"JSON", false, {.body = R"({"status_code": 10204})", .contentType = "application/json"}},
        {"markup sent as bytes", false, {.body = "\r\n  " + wall, .contentType = "application/octet-stream"}},
        {"JSON sent as a picture", true, {.body = "\t{\"error\": 1}", .contentType = "image/jpeg"}},
        {"words sent as a video", false, {.body = "Access denied\n", .contentType = "video/mp4"}},
        {"UTF-16 page sent as a video",
         false,
         {.body = std::string("\xFF\xFE<\0h\0t\0m\0l\0>\0\r\0\n\0L\0o\0g\0 \0i\0n\0", 30), .contentType = "video/mp4"}},
        {"UTF-8 text with its mark sent as a picture",
         true,
         {.body = "\xEF\xBB\xBFSign in", .contentType = "image/jpeg"}},
    };
    // A post of its own for each case and the one after them.
    const site::Posts posts = site::makePosts("alice", static_cast<int>(std::size(cases)) + 1);
    // Nine cases make ten posts: indexes 0 to 8 serve the loop and index 9 the binary check after
    // it.
    m_site.change([&](site::World& world) { world.accounts[0].posts = posts; });
    const support::CapturedLog log;
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        const Case& fault = cases[index];
        SCOPED_TRACE(fault.name);
        const site::Post& post = posts.at(index);
        const std::string faulty = fault.cover ? post.coverPath() : post.videoPath();
        m_site.tamper([faulty, page = fault.page](const site::Request& request, site::Response& response) {
            if (request.path() == faulty)
                response = page;
        });
        EXPECT_EQ(fetch(post.link()).result, Result::MediaDownloadingError);
        const std::vector<std::string> missing = missingFiles(post.savedFiles("Single videos"));
        // Just one file may be lacking: a refused cover does not cost the video, nor a refused
        // video the cover. The next line checks that it is the one that was replaced.
        ASSERT_EQ(missing.size(), 1);
        EXPECT_EQ(missing.front().find("/cover/") != std::string::npos, fault.cover) << missing.front();
        // The refusal is told as what it is, not as a fault of the disk.
        const std::string text = log.text();
        EXPECT_THAT(
            text, Not(AnyOf(HasSubstr("not enough space"), HasSubstr("file write failed"), HasSubstr("Bad message"))));
        EXPECT_THAT(text, HasSubstr("Finish: corvane.http:" + std::to_string(corvane::http::error::refused_answer) +
                                    "(the answer was refused by its first bytes)"));
        // The whole folder is searched, not only the final names, so the page's text may not
        // linger in a partial file either.
        for (const std::string& file : support::listFiles(m_output / "Single videos")) {
            EXPECT_EQ(support::readFile(m_output / "Single videos" / file).find(fault.page.body), std::string::npos)
                << file;
        }

        m_site.tamper({});
        EXPECT_EQ(fetch(post.link()).result, Result::Succeeded);
        EXPECT_THAT(missingFiles(post.savedFiles("Single videos")), IsEmpty());
    }

    // Binary bytes may begin with those characters too.
    const site::Post& binary = posts.at(std::size(cases));
    // Two bytes replace two, so the length stays the same and the rest of the video is still
    // binary. The start looks like the markup case above, white space and then an angle bracket,
    // but what follows is not text, and the file must be accepted.
    m_site.tamper([path = binary.videoPath()](const site::Request& request, site::Response& response) {
        if (request.path() == path)
            response.body.replace(0, 2, " <");
    });
    EXPECT_EQ(fetch(binary.link()).result, Result::Succeeded);
    // The helper also lists a file that is there but whose bytes differ from the post's. The
    // altered video is therefore the one entry expected, and the next check can open it.
    const std::vector<std::string> changed = missingFiles(binary.savedFiles("Single videos"));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_TRUE(support::readFile(m_output / changed.front()).starts_with(" <"));
}

// A resume answered with a whole page, as a login wall comes, is judged by the page's own first bytes: it joins no byte
// of the file held, and the next paste saves the file whole.
TEST_F(SinglePost, APageInAnswerToAResumeIsNeverJoinedToTheFile)
{
    std::string wall = "<!DOCTYPE html><html><body>";
    while (wall.size() < 10'000)
        wall += "<p>Please log in to watch this video.</p>";
    wall += "</body></html>";
    // The number of bytes sent before the first answer breaks. Both are well below the page's
    // 10,000, so a page taken from either offset would still contain whole paragraphs.
    const std::size_t cuts[] = {300, 3'000};
    const site::Posts posts = site::makePosts("alice", static_cast<int>(std::size(cuts)));
    m_site.change([&](site::World& world) { world.accounts[0].posts = posts; });
    for (std::size_t index = 0; index < std::size(cuts); ++index) {
        SCOPED_TRACE(cuts[index]);
        const site::Post& post = posts.at(index);
        // The first answer has neither length nor validator, and breaks.
        m_site.tamper(
            [&, path = post.videoPath(), cut = cuts[index]](const site::Request& request, site::Response& response) {
                if (request.path() != path)
                    return;
                // A request without a Range header is the first try and gets a broken video; one
                // with it is the resume and gets the whole page instead of the remaining bytes.
                if (request.header("range").empty())
                    response.chunked = true, response.breakAfter = cut;
                else
                    response = {.body = wall};
            });
        EXPECT_EQ(fetch(post.link()).result, Result::MediaDownloadingError);
        // The search is for the repeated paragraph and not for the page's start, so it would also
        // find a page joined after its first 300 or 3,000 bytes had been skipped.
        for (const std::string& file : support::listFiles(m_output / "Single videos"))
            EXPECT_EQ(support::readFile(m_output / "Single videos" / file).find("<p>Please"), std::string::npos)
                << file;

        m_site.tamper({});
        EXPECT_EQ(fetch(post.link()).result, Result::Succeeded);
        EXPECT_THAT(missingFiles(post.savedFiles("Single videos")), IsEmpty());
    }
}

// No cover is near 32 MiB: one that says it is larger is refused at its headers, and costs the video nothing.
TEST_F(SinglePost, ACoverLargerThanAnyPictureIsRefused)
{
    const support::CapturedLog log;
    // The body is 33 MiB, or 34,603,008 bytes, which is 1 MiB over the limit of 33,554,432.
    m_site.tamper([path = m_post.coverPath()](const site::Request& request, site::Response& response) {
        if (request.path() == path)
            response.body = support::randomBytes(33 * 1024 * 1024);
    });
    EXPECT_EQ(fetch(m_post.link()).result, Result::MediaDownloadingError);
    const std::vector<std::string> missing = missingFiles(m_post.savedFiles("Single videos"));
    // One missing file, the cover, means that the video was saved although the paste as a whole
    // reports an error.
    ASSERT_EQ(missing.size(), 1);
    EXPECT_THAT(missing.front(), HasSubstr("/cover/"));
    EXPECT_THAT(log.text(), HasSubstr("larger than any taken"));

    m_site.tamper({});
    EXPECT_EQ(fetch(m_post.link()).result, Result::Succeeded);
    EXPECT_THAT(missingFiles(m_post.savedFiles("Single videos")), IsEmpty());
}

TEST_F(SinglePost, AFileWhoseBytesAreMediaIsKeptWhateverTypeItIsSentAs)
{
    const support::CapturedLog log;
    // These types would suit a login page or an error message. The bytes are still those of the
    // post's files, and they decide; the type is only noted in the log.
    const char* const types[] = {"text/plain", "text/html", "application/json"};
    for (std::size_t index = 0; index < std::size(types); ++index) {
        SCOPED_TRACE(types[index]);
        const site::Post& post = m_alice.posts.at(index);
        // Only answers that were already video or image are relabelled, so the post's page keeps
        // its own type and can still be read.
        m_site.tamper([type = types[index]](const site::Request&, site::Response& response) {
            if (response.contentType.starts_with("video/") || response.contentType.starts_with("image/"))
                response.contentType = std::string(type) + "; charset=utf-8";
        });
        EXPECT_EQ(fetch(post.link()).result, Result::Succeeded);
        EXPECT_THAT(missingFiles(post.savedFiles("Single videos")), IsEmpty());
        EXPECT_THAT(log.text(), HasSubstr(std::string("sent as ") + types[index]));
    }
}

TEST_F(SinglePost, AHostThatGaveNoAnswerIsAskedOnceByTheNextPaste)
{
    // The post's page is rewritten so that its media addresses name the dead host. The page itself
    // still comes from the usual host, and only the files fail.
    m_site.tamper([](const site::Request& request, site::Response& response) {
        if (request.path().find("/video/") != std::string::npos)
            boost::replace_all(response.body, "https://media.tiktok.com/",
                               std::string("https://") + deadMediaHost + "/");
    });
    const support::CapturedLog log;
    // Counts the lookups started for the dead host in the log so far. The number grows over the
    // test: 3 after the first paste, then 3 + 1 + 0 = 4 after the second.
    const auto attempts = [&] { return log.count(std::string("starting async_resolve, host = ") + deadMediaHost); };

    // Three requests for the cover; the video, on the same host, then fails at once.
    EXPECT_EQ(fetch(m_alice.posts[0].link()).result, Result::MediaDownloadingError);
    EXPECT_EQ(attempts(), 3);
    // The host is still taken as silent: one short try for the cover, and none for the video.
    EXPECT_EQ(fetch(m_alice.posts[1].link()).result, Result::MediaDownloadingError);
    EXPECT_EQ(attempts(), 4);

    // The page names the answering host again, so the post that just failed can now be saved.
    m_site.tamper({});
    EXPECT_EQ(fetch(m_alice.posts[1].link()).result, Result::Succeeded);
    EXPECT_THAT(missingFiles(m_alice.posts[1].savedFiles("Single videos")), IsEmpty());
}

TEST_F(SinglePost, AMediaHostWhoseNameCannotBeLookedUpIsToldAsSuchAndTheSameHostAnsweringAgainServesTheNextPaste)
{
    using Answers = support::SilentResolver::Answers;
    // Three ways for a lookup to fail: no reply, a refusal, and a reply that the name does not
    // exist. All must end in the same result.
    const std::pair<const char*, Answers> cases[] = {
        {"silent", Answers{.silent = {site::mediaHost}}},
        {"refusing", Answers{.refused = {site::mediaHost}}},
        {"knowing no such name", Answers{.unknown = {site::mediaHost}}},
    };
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        const auto& [name, answers] = cases[index];
        SCOPED_TRACE(name);
        const site::Post& post = m_alice.posts.at(index);
        {
            // The name server answers for the service's page, not for the host of its files.
            const support::SilentResolver resolver(answers);
            // The resolver lives only inside this block. The paste after the block therefore looks
            // the host up in the usual way, in the same running context.
            const SingleReport run = fetch(post.link());
            EXPECT_EQ(run.info, Result::Succeeded);
            EXPECT_EQ(run.result, Result::HostLookupError);
            // Shows that the lookup did reach this resolver, so the error comes from its answer
            // and not from some other failure.
            EXPECT_THAT(resolver.questions(), testing::Contains(site::mediaHost));
            EXPECT_THAT(missingFiles(post.savedFiles("Single videos")), SizeIs(2));
        }
        EXPECT_EQ(fetch(post.link()).result, Result::Succeeded);
        EXPECT_THAT(missingFiles(post.savedFiles("Single videos")), IsEmpty());
    }
}

TEST_F(SinglePost, AVideoOnHttpsIsNeverFetchedInTheClear)
{
    const std::string video = site::videoBytes(m_post);
    // This peer would serve the complete video over plain HTTP. If the redirect were followed the
    // download could succeed, so a failure here comes from the refusal and not from a bad answer.
    const support::ScriptedPeer plain([&](support::PeerConnection& connection) {
        connection.readRequest();
        connection.write("HTTP/1.1 200 OK\r\nContent-Type: video/mp4\r\nContent-Length: " +
                         std::to_string(video.size()) + "\r\n\r\n" + video);
    });
    // The host name is the same as before; only the scheme and the port differ.
    const std::string inTheClear = "http://media.tiktok.com:" + std::to_string(plain.port()) + m_post.videoPath();
    m_site.tamper([&](const site::Request& request, site::Response& response) {
        if (request.path() == m_post.videoPath())
            response = site::redirectTo(inTheClear);
    });

    EXPECT_EQ(fetch(m_post.link()).result, Result::MediaDownloadingError);
    EXPECT_EQ(plain.connectionCount(), 0);
    // Only the video is missing, as the cover was not redirected.
    EXPECT_THAT(missingFiles(m_post.savedFiles("Single videos")), SizeIs(1));
}

TEST_F(SinglePost, AShortLinkThatLeadsToAnAddressAUserNameOrAnotherPortIsRefusedBeforeAnyConnection)
{
    // Every request that reached it would be a connection that the rule should have prevented.
    const support::ScriptedPeer elsewhere([](support::PeerConnection& connection) { connection.readRequest(); });
    const std::string port = std::to_string(elsewhere.port());
    const std::string page = "/@alice/video/" + m_post.id;
    // A redirect target with the reason expected in the log. The logged form is declared after the
    // address and defaults to it, so only the target with a user part has to give its own.
    struct Target
    {
        std::string address;
        std::string reason;
        /// The address as the log writes it, with its user part masked.
        std::string logged = address;
    };
    const Target targets[] = {
        {"https://127.0.0.1:" + port + page, "its host is an IP address"},
        {"https://[::1]:" + port + page, "its host is an IP address"},
        {"https://www.tiktok.com@one.test:" + port + page, "it carries a user name",
         "https://***@one.test:" + port + page},
        {"https://www.tiktok.com:" + port + page, "its port is " + port},
    };
    const support::CapturedLog log;
    for (const Target& target : targets) {
        SCOPED_TRACE(target.address);
        // Only the short link's host is made to redirect; the other hosts answer as usual.
        m_site.tamper([address = target.address](const site::Request& request, site::Response& response) {
            if (request.host() == "vm.tiktok.com")
                response = site::redirectTo(address);
        });
        EXPECT_EQ(fetch(m_post.shortLink()).info, Result::InfoReceivingError);
        // The text counted includes the address, so the two targets refused for the same reason
        // are still told apart in the shared log.
        EXPECT_EQ(log.count("the address " + target.logged + " is refused: " + target.reason), 1u);
    }
    // Checked after the loop, so a connection made for any of the targets would show here.
    EXPECT_EQ(elsewhere.connectionCount(), 0);
    EXPECT_THAT(missingFiles(m_post.savedFiles("Single videos")), SizeIs(2));

    m_site.tamper({});
    EXPECT_EQ(fetch(m_post.shortLink()).result, Result::Succeeded);
}

TEST_F(SinglePost, AStopEndsTheRequestAfterTheFileInFlightAndTheNextLinkIsAccepted)
{
    // The site holds the video's answer back until the test has stopped the request.
    std::promise<void> stopped;
    // Copies share one state: the hook calls its own copy, and the test waits on this one.
    Answer<bool> videoAsked;
    // The future is shared because a plain std::future can only be moved, while a shared one can
    // be held by a callable that is copied.
    m_site.tamper([released = stopped.get_future().share(), videoAsked](const site::Request& request, site::Response&) {
        // Only the first request for a video is held back; later ones, such as that of the last
        // fetch, pass straight through.
        if (request.path().ends_with(".mp4") && !videoAsked.hasCome()) {
            videoAsked(true);
            released.wait();
        }
    });
    Answer<Result> result;
    const auto controller = m_context->getSingleMedia(
        m_post.link(), [](Result, const MediaItemPtr&) {},
        [result](Result value, const MediaItemPtr&) { result(value); });
    // Waits until the video has been asked for, so the first request is certainly under way when
    // the second link is tried and refused with an exception.
    videoAsked.get();
    EXPECT_THROW(fetch(m_alice.posts[2].link()), std::runtime_error);

    // The stop must come before the release. The other way round, the video could finish and the
    // request succeed before it was told to stop.
    controller->stop();
    stopped.set_value();
    // Waiting for this result also makes sure that the stopped request has ended before the next
    // link is pasted, since a link is turned away while another is running.
    EXPECT_EQ(result.get(), Result::Cancelled);
    EXPECT_EQ(fetch(m_alice.posts[2].link()).result, Result::Succeeded);
}

} // namespace
} // namespace corvane::dravelin
