#include "CoreFixture.h"

#include <support/CapturedLog.h>
#include <support/Files.h>

namespace corvane::dravelin {
namespace {

using Result = SingleMediaReceivingResult;
using testing::IsEmpty;
using testing::SizeIs;

const SubscriptionReceivingResult feedSucceeded{.feed = ContentReceivingResult::Succeeded};

class Refetch : public CoreFixture
{
protected:
    Refetch() { EXPECT_EQ(start(), ApplicationContextLoadingResult::Success); }

    Result refetch(const SubscriptionPtr& subscription, const MediaItemPtr& item)
    {
        return startRefetch(subscription, item).get().result;
    }

    /// Holds back every answer for the file at that path until `release`, while the site answers the rest.
    void holdBack(const std::string& path)
    {
        m_site.tamper(
            [path, held = m_released.get_future().share()](const site::Request& request, site::Response& response) {
                if (request.path() == path)
                    response.heldUntil = held;
            });
    }

    void release() { m_released.set_value(); }

    /// Puts `fresh` at the top of the feed of the site's account at `index`, and starts a run of `subscription`. The
    /// run is held at the first new video when this returns.
    Answer<RunReport> runHeldAtNewPosts(const SubscriptionPtr& subscription, std::size_t index,
                                        const site::Posts& fresh)
    {
        m_site.change([&](site::World& world) {
            auto& feed = world.accounts.at(index).posts;
            feed.insert(feed.begin(), fresh.begin(), fresh.end());
        });
        holdBack(fresh.front().videoPath());
        Answer<RunReport> run;
        startUpdate(subscription, run);
        EXPECT_TRUE(support::waitUntil([&] { return asked(fresh.front().videoPath()) == 1; }));
        return run;
    }

    /// Asks for the item's files again while a run is held, checks that its subscription's folder has not been
    /// made again meanwhile, then lets the run go on, and returns the answer.
    Result refetchUnderRun(const SubscriptionPtr& subscription, const MediaItemPtr& item)
    {
        const std::filesystem::path folder = m_output / subscription->name();
        const support::CapturedLog log;
        const Answer<RefetchReport> fetched = startRefetch(subscription, item);
        // Its download, if it came to one, would wait behind the run's.
        EXPECT_TRUE(support::waitUntil([&] { return fetched.hasCome() || log.count("it is fetched again") > 0; }));
        EXPECT_FALSE(std::filesystem::exists(folder)) << folder << " made again under the run";
        release();
        return fetched.get().result;
    }

    std::promise<void> m_released;
};

/// A change that the user makes to a saved file.
struct Change
{
    const char* name;
    std::function<void(const MediaItemPtr&)> make;
};

const Change changes[] = {
    {"file removed", [](const MediaItemPtr& item) { std::filesystem::remove(item->filePath()); }},
    {"cover removed", [](const MediaItemPtr& item) { std::filesystem::remove(item->coverFilePath()); }},
    {"file cut short",
     [](const MediaItemPtr& item) {
         std::filesystem::resize_file(item->filePath(), std::filesystem::file_size(item->filePath()) / 2);
     }},
    {"file rewritten", [](const MediaItemPtr& item) { support::writeFile(item->filePath(), "other bytes"); }},
};

TEST_F(Refetch, ASavedPostOfEverySourceIsFetchedAgainIntoItsPlaceWhenItsFilesHaveChanged)
{
    site::Hashtag cats = m_cats;
    cats.posts[1].photoCount = 2;
    m_site.change([&](site::World& world) { world.hashtags = {cats}; });
    logIn();
    const DownloadSettings everything{
        .sources = {MediaSourceType::Feed, MediaSourceType::Liked, MediaSourceType::Favorites}};
    const SubscriptionPtr alice = subscribe(account("alice")).subscription;
    const SubscriptionPtr tagged = subscribe(hashtag("cats")).subscription;
    const SubscriptionPtr song = subscribe(track(m_song)).subscription;
    const SubscriptionPtr me = subscribe(account("me"), everything).subscription;

    const struct
    {
        const char* source;
        SubscriptionPtr subscription;
        site::FileSet files;
    } posts[] = {
        {"an account's video", alice, m_alice.posts[2].savedFiles("alice")},
        {"a hashtag's video", tagged, cats.posts[0].savedFiles("#cats")},
        {"a hashtag's photo", tagged, cats.posts[1].savedFiles("#cats")},
        {"a track's video", song, m_song.posts[3].savedFiles("My Song(9)")},
        {"a liked video", me, m_me.liked[1].savedFiles("me/Liked")},
        {"a favourite video", me, m_me.favorites[4].savedFiles("me/Favorites")},
    };
    for (const auto& [source, subscription, files] : posts) {
        const MediaItemPtr item = itemOf(subscription, files);
        ASSERT_TRUE(item) << source;
        for (const auto& [name, make] : changes) {
            SCOPED_TRACE(std::string(source) + ", " + name);
            make(item);
            m_site.forgetRequests();
            EXPECT_EQ(refetch(subscription, item), Result::Succeeded);
            EXPECT_THAT(missingFiles(files), IsEmpty());
            // Only the changed file, which a photo is its own cover of.
            EXPECT_EQ(mediaRequestCount(), 1u);
        }
        EXPECT_THAT(support::listFiles(std::filesystem::path(item->filePath()).parent_path()),
                    testing::Each(testing::Not(testing::EndsWith(".part"))));
    }
    EXPECT_EQ(alice->mediaCount(), 7);
    EXPECT_EQ(me->likedMediaCount(), 4);

    // The sizes noted anew outlast a restart: what is as it was saved is not fetched again.
    ASSERT_EQ(start(), ApplicationContextLoadingResult::Success);
    const SubscriptionPtr restored = subscription("alice");
    const MediaItemPtr item = itemOf(restored, m_alice.posts[2].savedFiles("alice"));
    m_site.forgetRequests();
    EXPECT_EQ(refetch(restored, item), Result::Succeeded);
    EXPECT_EQ(mediaRequestCount(), 0u);

    // The user asks for the post, so a subscription's folder removed as a whole is made again, for the post alone.
    std::filesystem::remove_all(m_output / "alice");
    EXPECT_EQ(refetch(restored, item), Result::Succeeded);
    std::vector<std::string> expected;
    for (const auto& [path, bytes] : m_alice.posts[2].savedFiles("alice"))
        expected.push_back(path.substr(std::string("alice/").size()));
    EXPECT_EQ(support::listFiles(m_output / "alice"), expected);
    EXPECT_THAT(missingFiles(m_alice.posts[2].savedFiles("alice")), IsEmpty());
    shutDown();
    EXPECT_EQ(sql("SELECT count(*) = sum(downloaded AND coverDownloaded) FROM MediaItems"), "1\n");
}

TEST_F(Refetch, ARunOfTheSameSubscriptionPassesOverAPostThatIsBeingFetchedAgain)
{
    const SubscriptionPtr alice = subscribe(account("alice")).subscription;
    const site::Post& post = m_alice.posts.front();
    const MediaItemPtr item = itemOf(alice, post.savedFiles("alice"));
    ASSERT_TRUE(item);
    std::filesystem::remove(item->filePath());

    // The video is on its way again as the run reads the feed that holds it.
    holdBack(post.videoPath());
    m_site.forgetRequests();
    const Answer<RefetchReport> fetched = startRefetch(alice, item);
    ASSERT_TRUE(support::waitUntil([&] { return asked(post.videoPath()) == 1; }));
    EXPECT_THROW(m_context->fetchAgain(alice, item, {}), std::runtime_error) << "a second writer";
    EXPECT_EQ(update(alice).result, feedSucceeded);
    EXPECT_FALSE(fetched.hasCome());

    release();
    EXPECT_EQ(fetched.get().result, Result::Succeeded);
    EXPECT_THAT(missingFiles(post.savedFiles("alice")), IsEmpty());
    EXPECT_EQ(asked(post.videoPath()), 1u);
}

TEST_F(Refetch, APostFetchedAgainWhileARunOfItsSubscriptionDownloadsIsSavedOnceAndWhole)
{
    const SubscriptionPtr alice = subscribe(account("alice")).subscription;
    // The newest saved post, which the run meets after the new one, where it reads down to.
    const site::Post& post = m_alice.posts.front();
    const MediaItemPtr item = itemOf(alice, post.savedFiles("alice"));
    ASSERT_TRUE(item);
    std::filesystem::remove(item->filePath());
    const site::Posts fresh = site::makePosts("alice", 1, 108);

    // The run's new video is on its way as the post is asked for again, whose video then waits its turn.
    m_site.forgetRequests();
    const Answer<RunReport> run = runHeldAtNewPosts(alice, 0, fresh);
    const support::CapturedLog log;
    const Answer<RefetchReport> fetched = startRefetch(alice, item);
    // Said as its download is handed over, behind the run's.
    ASSERT_TRUE(support::waitUntil([&] { return log.count("is gone: it is fetched again") == 1; }));

    release();
    EXPECT_EQ(fetched.get().result, Result::Succeeded);
    EXPECT_EQ(run.get().result, feedSucceeded);
    EXPECT_THAT(missingFiles(post.savedFiles("alice")), IsEmpty());
    EXPECT_THAT(missingFiles(site::savedFiles(fresh, "alice")), IsEmpty());
    EXPECT_EQ(asked(post.videoPath()), 1u);
}

TEST_F(Refetch, APostFetchedAgainMakesNoFolderThatHasLeftUnderARunOfItsSubscription)
{
    const SubscriptionPtr alice = subscribe(account("alice")).subscription;
    const site::Post& post = m_alice.posts.front();
    const MediaItemPtr item = itemOf(alice, post.savedFiles("alice"));
    ASSERT_TRUE(item);
    const site::Posts fresh = site::makePosts("alice", 3, 108);

    // The run is held at its first new video as the user removes the subscription's folder and then opens a post of
    // it, whose file went with the folder.
    const Answer<RunReport> run = runHeldAtNewPosts(alice, 0, fresh);
    std::filesystem::remove_all(m_output / "alice");
    EXPECT_EQ(refetchUnderRun(alice, item), Result::DirectoryCreationError);
    EXPECT_EQ(run.get().result.feed, ContentReceivingResult::DirectoryCreationError);
    EXPECT_FALSE(std::filesystem::exists(m_output / "alice"));
    EXPECT_EQ(asked(fresh[1].videoPath()), 0u);

    // Once the run has ended, the user's request makes the folder again, for the post alone.
    EXPECT_EQ(refetch(alice, item), Result::Succeeded);
    EXPECT_THAT(missingFiles(post.savedFiles("alice")), IsEmpty());
    EXPECT_EQ(support::listFiles(m_output / "alice").size(), post.savedFiles("alice").size());
}

TEST_F(Refetch, ALikedPostFetchedAgainMakesNoAccountFolderThatHasLeftUnderAWalkOfItsFeed)
{
    logIn();
    const SubscriptionPtr me =
        subscribe(account("me"), {.sources = {MediaSourceType::Feed, MediaSourceType::Liked}}).subscription;
    const MediaItemPtr liked = itemOf(me, m_me.liked[1].savedFiles("me/Liked"));
    ASSERT_TRUE(liked);

    // The liked posts' folder lies in the account's, which making it would make again.
    const Answer<RunReport> run = runHeldAtNewPosts(me, 1, site::makePosts("me", 2, 208));
    std::filesystem::remove_all(m_output / "me");
    EXPECT_EQ(refetchUnderRun(me, liked), Result::DirectoryCreationError);
    EXPECT_EQ(run.get().result.feed, ContentReceivingResult::DirectoryCreationError);
    EXPECT_FALSE(std::filesystem::exists(m_output / "me"));
}

TEST_F(Refetch, AFailureLeavesThePostAsTheUserLeftItAndWhatIsNoSavedPostIsRefused)
{
    const SubscriptionPtr alice = subscribe(account("alice")).subscription;
    const site::Post& post = m_alice.posts[1];
    const MediaItemPtr item = itemOf(alice, post.savedFiles("alice"));
    ASSERT_TRUE(item);
    std::filesystem::remove(item->filePath());

    m_site.tamper([&](const site::Request& request, site::Response& response) {
        if (request.path() == post.videoPath())
            response = {.status = 500, .body = "broken"};
    });
    EXPECT_EQ(refetch(alice, item), Result::MediaDownloadingError);
    m_site.change([&](site::World& world) {
        std::erase_if(world.accounts[0].posts, [&](const site::Post& listed) { return listed.id == post.id; });
    });
    EXPECT_EQ(refetch(alice, item), Result::PostNotFound);
    m_site.tamper({});

    EXPECT_FALSE(std::filesystem::exists(item->filePath()));
    EXPECT_THAT(support::listFiles(m_output / "alice"), testing::Each(testing::Not(testing::EndsWith(".part"))));
    EXPECT_THAT(*alice->mediaItems(), testing::Contains(item));
    EXPECT_EQ(alice->mediaCount(), 7);
    // Still known as saved, so an update leaves it alone, as before.
    m_site.forgetRequests();
    EXPECT_EQ(update(alice).result, feedSucceeded);
    EXPECT_EQ(mediaRequestCount(), 0u);

    // Neither the avatar, which has no post, nor another subscription's post.
    EXPECT_THROW(m_context->fetchAgain(alice, alice->avatar(), {}), std::runtime_error);
    const SubscriptionPtr cats = subscribe(hashtag("cats")).subscription;
    EXPECT_THROW(m_context->fetchAgain(cats, item, {}), std::runtime_error);

    // Nothing is made where the output folder was, once it has left.
    const MediaItemPtr other = itemOf(alice, m_alice.posts[3].savedFiles("alice"));
    ASSERT_TRUE(other);
    std::filesystem::remove(other->filePath());
    const std::filesystem::path moved = m_output.string() + " moved";
    std::filesystem::rename(m_output, moved);
    EXPECT_EQ(refetch(alice, other), Result::DirectoryCreationError);
    EXPECT_FALSE(std::filesystem::exists(m_output));
    std::filesystem::rename(moved, m_output);

    shutDown();
    EXPECT_EQ(sql("SELECT downloaded, coverDownloaded FROM MediaItems WHERE id = '" + post.id + "'"), "1|1\n");
}

} // namespace
} // namespace corvane::dravelin
