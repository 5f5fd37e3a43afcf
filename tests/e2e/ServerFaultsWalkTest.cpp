#include "ProgramTest.h"

#include <support/Answer.h>
#include <support/Files.h>
#include <support/site/StandInSite.h>

namespace e2e {
namespace {

namespace site = support::site;

/// The media host misbehaves while the user pastes links of posts, one after the other.
class ServerFaultsWalk : public ProgramTest
{
protected:
    ServerFaultsWalk()
    {
        m_site.change([&](site::World& world) { world.accounts.push_back({.name = "ana", .posts = m_posts}); });
        skipOnboarding();
    }

    // Sends the keys only, and says nothing of how the download goes: callers wait on saved() or
    // on the program's output.
    void paste(const std::string& link)
    {
        key("ctrl+d");
        type(link);
        key("Return");
    }

    // Polls until no file of the post is missing; false means that the wait ran out.
    [[nodiscard]] bool saved(const site::Post& post) const
    {
        return support::waitUntil(
            [&] { return site::missingFiles(outputFolder(), post.savedFiles("Single videos")).empty(); });
    }

    // Searched for in the whole output of a run, so a match tells that some download failed, not
    // which one.
    static constexpr char mediaFailed[] = "ea=MediaReceived&el=failed";

    // The sizes differ, so that a file's size alone tells whose video it is.
    const site::Posts m_posts = {
        {.id = "7202", .author = "ana", .createTime = 1700000202, .description = "second", .videoSize = 600'000},
        {.id = "7201", .author = "ana", .createTime = 1700000201, .description = "first", .videoSize = 700'000},
        {.id = "7200", .author = "ana", .createTime = 1700000200, .description = "older", .videoSize = 400'000},
    };
    site::StandInSite m_site;
};

TEST_F(ServerFaultsWalk, aVideoThatRedirectsToItselfIsGivenUpSoonAndTheNextPostIsSaved)
{
    const site::Post& looping = m_posts[0];
    const site::Post& next = m_posts[1];
    // The redirect names the very target that was asked for, so each one followed lands here
    // again, and only the program's own limit ends the loop.
    m_site.tamper([path = looping.videoPath()](const site::Request& request, site::Response& response) {
        if (request.path() == path)
            response = site::redirectTo(request.target);
    });
    start();
    ASSERT_TRUE(coreLoaded());

    paste(looping.link());
    ASSERT_TRUE(support::waitUntil([&] { return m_program->output().find(mediaFailed) != std::string::npos; }))
        << "the looping video was not given up";
    // The user closes the window that tells of the failure, and pastes the next link.
    key("Escape");
    paste(next.link());
    EXPECT_TRUE(saved(next)) << "the post after the loop was not saved";
    // The first request and the twenty redirects that it was allowed, once: a redirect error is not retried.
    EXPECT_EQ(m_site.requests(looping.videoPath()).size(), 21u);
    EXPECT_FALSE(hasFile(outputFolder(), ".mp4", looping.videoSize));
}

TEST_F(ServerFaultsWalk, aVideoWhoseServerHangsUpCleanlyMidwayIsResumedAndSavedWhole)
{
    const site::Post& post = m_posts[0];
    // The lambda is not mutable, so a plain captured bool could not be set in it; the Answer can,
    // and marks the first request as spent.
    m_site.tamper([path = post.videoPath(), asked = support::Answer<bool>()](const site::Request& request,
                                                                             site::Response& response) {
        if (request.path() == path && !asked.hasCome()) {
            asked(true);
            // Of 600'000 bytes, at least 350'000 are left for the second request, which passes
            // untouched.
            response.breakAfter = 250'000;
            response.breakKind = site::Break::Close;
        }
    });
    start();
    ASSERT_TRUE(coreLoaded());

    paste(post.link());
    EXPECT_TRUE(saved(post)) << "the video is not on disk whole";
    const std::vector<site::Request> asked = m_site.requests(post.videoPath());
    // Must stop the test on a mismatch, as asked[1] is read next.
    ASSERT_EQ(asked.size(), 2u);
    // From what had arrived, which may end a little before the cut.
    EXPECT_THAT(asked[1].header("range"), testing::MatchesRegex("bytes=[1-9][0-9]*-"));
}

TEST_F(ServerFaultsWalk, aVideoThatAnswersOnceWithAWebPageIsShownAsFailedAndTheNextPasteSavesIt)
{
    const site::Post& post = m_posts[2];
    const std::string wall = "<!DOCTYPE html><html><head><title>Log in</title></head><body>Log in</body></html>";
    m_site.tamper([path = post.videoPath(), wall, asked = support::Answer<bool>()](const site::Request& request,
                                                                                   site::Response& response) {
        if (request.path() == path && !asked.hasCome()) {
            asked(true);
            // Replaces the whole response, so nothing prepared for the video stays beside the
            // page.
            response = {.body = wall};
        }
    });
    start();
    ASSERT_TRUE(coreLoaded());

    paste(post.link());
    ASSERT_TRUE(support::waitUntil([&] { return m_program->output().find(mediaFailed) != std::string::npos; }))
        << "the web page was not taken for a failure";
    shoot("web-page-for-a-video");
    for (const std::string& file : support::listFiles(outputFolder()))
        EXPECT_EQ(support::readFile(outputFolder() / file).find(wall), std::string::npos) << file;
    EXPECT_FALSE(hasFile(outputFolder(), ".mp4", wall.size()));

    // Nothing in the library claims the video: after a restart, the same link fetches it.
    close();
    start();
    ASSERT_TRUE(coreLoaded());
    paste(post.link());
    EXPECT_TRUE(saved(post)) << "the real video was not saved by the second paste";
    // One request got the web page and one the real video: the site outlives the restart, and its
    // counts span both runs.
    EXPECT_EQ(m_site.requests(post.videoPath()).size(), 2u);
    EXPECT_EQ(m_site.requests(post.coverPath()).size(), 1u) << "the cover was saved the first time";
}

} // namespace
} // namespace e2e
