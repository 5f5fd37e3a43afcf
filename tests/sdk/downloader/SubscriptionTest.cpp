/*
 * Runs subscriptions against a simulated site and checks what they leave on disk, in the database
 * and in the site's list of requests. `subscribe` and `update` give a report of a finished run,
 * while their `start` forms let a test act while the run is under way. To stop a run at a known
 * point, a hook in the site blocks its answer to one path until the test lets go. Requests are
 * forgotten just before the run whose requests are counted, and the database is queried after
 * `shutDown`. Alice's feed begins with seven posts, newest first, in pages of three.
 */
#include "CoreFixture.h"

#include <support/CapturedLog.h>
#include <support/Files.h>
#include <support/Process.h>

#include <boost/algorithm/string/replace.hpp>

#include <set>

namespace corvane::dravelin {
namespace {

using Result = ContentReceivingResult;
using subscriptiondownloader::SubscriptionLoadState;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

// The other lists keep their defaults, so comparing a whole result with this also fails if a run
// reports something for liked or favourite posts.
const SubscriptionReceivingResult feedSucceeded{.feed = Result::Succeeded};

class Subscriptions : public CoreFixture
{
protected:
    Subscriptions() { EXPECT_EQ(start(), ApplicationContextLoadingResult::Success); }

    /// Puts `count` new posts on top of alice's feed and gives them.
    site::Posts publish(int count)
    {
        // The ids go on from the last ones given, so a new post never shares an id with an old
        // one. A count of 0 leaves the feed as it is.
        const site::Posts posts = site::makePosts("alice", count, m_nextId);
        m_nextId += count;
        m_site.change([&](site::World& world) {
            auto& feed = world.accounts[0].posts;
            feed.insert(feed.begin(), posts.begin(), posts.end());
        });
        return posts;
    }

    /// Holds back the site's answer for that file until `release`.
    void holdBack(const std::string& path)
    {
        // The future can be taken from `m_released` once, so a test may call this once; a second
        // call would throw. The hook keeps its own copies of the path, the future and the answer,
        // and tells through `asked` that the request has come.
        m_site.tamper([path, released = m_released.get_future().share(), asked = m_asked](const site::Request& request,
                                                                                          site::Response&) {
            // Holds the first request alone. A retry, or the request of a later run, passes at
            // once, since the answer has come by then.
            if (request.path() == path && !asked.hasCome()) {
                asked(true);
                released.wait();
            }
        });
    }

    // To be called once, and before waiting for a run that is held, which could not end otherwise.
    void release() { m_released.set_value(); }

    void answerWithError(const std::string& path)
    {
        // Stays in force for each request of that path, so the client's retries fail as well,
        // until `tamper({})` takes the hook away.
        m_site.tamper([path](const site::Request& request, site::Response& response) {
            if (request.path() == path)
                response = {.status = 500, .body = "broken"};
        });
    }

    // Alice's feed holds the posts 101 to 107 at the start, so new ones begin at 108.
    int m_nextId = 108;
    std::promise<void> m_released;
    // Comes when the site is asked for the held file; from then on the run is known to be in the
    // middle of its work.
    Answer<bool> m_asked;
};

TEST_F(Subscriptions, AnAccountBecomesAFolderOfItsPostsAndAvatarThatOutlastsARestart)
{
    const RunReport run = subscribe(account("alice"));
    EXPECT_EQ(run.result, feedSucceeded);
    EXPECT_EQ(run.states.front(), SubscriptionLoadState::InLine);
    EXPECT_EQ(run.states.back(), SubscriptionLoadState::Finished);
    // Seven posts and the avatar. `mediaCount` leaves the avatar out and gives 7, while
    // `downloadedMediaCount` below counts it and gives 8.
    EXPECT_THAT(run.media, SizeIs(8));
    EXPECT_THAT(missingFiles(m_alice.savedFiles()), IsEmpty());
    EXPECT_EQ(run.subscription->mediaCount(), 7);
    EXPECT_TRUE(run.subscription->avatar());

    shutDown();
    // The date is reduced to whether it is above 0, since its value depends on when the test runs.
    EXPECT_EQ(sql("SELECT name, type, earliestMediaReached, fullyDownloaded, isPrivate, lastUpdateDate > 0, "
                  "downloadFeed FROM Subscriptions JOIN SubscriptionsDownloadSettings "
                  "ON databaseId = subscriptionDatabaseId"),
              "alice|1|1|1|0|1|1\n");
    // The sum equals the count, so no row lacks its file or its cover, the avatar's row included.
    EXPECT_EQ(sql("SELECT count(*), sum(downloaded AND coverDownloaded) FROM MediaItems"), "8|8\n");

    ASSERT_EQ(start(), ApplicationContextLoadingResult::Success);
    // Looked up anew, since the subscription that the first run gave belongs to the context before
    // the restart.
    const SubscriptionPtr alice = subscription("alice");
    EXPECT_EQ(alice->mediaCount(), 7);
    EXPECT_EQ(alice->downloadedMediaCount(), 8u);

    // An update reads the first page, finds nothing new and stops there.
    m_site.forgetRequests();
    EXPECT_EQ(update(alice).result, feedSucceeded);
    EXPECT_EQ(mediaRequestCount(), 0u);
    EXPECT_THAT(m_site.requests("/item_list/"), SizeIs(1));
}

TEST_F(Subscriptions, HashtagsTracksAndTheOwnListsBecomeFoldersOfTheirPosts)
{
    // Unlike a pasted link, a subscription saves photos too.
    site::Hashtag cats = m_cats;
    cats.posts[1].photoCount = 2;
    // The site and the expected files are both made from this changed copy; were just one of them
    // changed, the photos would be missing or not be looked for.
    m_site.change([&](site::World& world) { world.hashtags = {cats}; });
    const RunReport tagged = subscribe(hashtag("cats"));
    EXPECT_EQ(tagged.result, feedSucceeded);
    EXPECT_EQ(tagged.subscription->mediaCount(), 5);
    EXPECT_THAT(missingFiles(site::savedFiles(cats.posts, "#cats")), IsEmpty());
    EXPECT_EQ(subscribe(track(m_song)).result, feedSucceeded);
    EXPECT_THAT(missingFiles(site::savedFiles(m_song.posts, "My Song(9)")), IsEmpty());

    logIn();
    // Each source is filed in a folder of its own: the feed in `me`, the other two in `Liked` and
    // `Favorites` below it.
    const DownloadSettings everything{
        .sources = {MediaSourceType::Feed, MediaSourceType::Liked, MediaSourceType::Favorites}};
    const RunReport own = subscribe(account("me"), everything);
    EXPECT_EQ(own.result, (SubscriptionReceivingResult{Result::Succeeded, Result::Succeeded, Result::Succeeded}));
    EXPECT_THAT(missingFiles(m_me.savedFiles()), IsEmpty());
    EXPECT_THAT(missingFiles(site::savedFiles(m_me.liked, "me/Liked")), IsEmpty());
    EXPECT_THAT(missingFiles(site::savedFiles(m_me.favorites, "me/Favorites")), IsEmpty());
    EXPECT_EQ(own.subscription->likedMediaCount(), 4);
    EXPECT_EQ(own.subscription->favoritesMediaCount(), 5);
    EXPECT_EQ(own.subscription->isLikedPrivate(), false);

    // A second run of a list stops at the first page, which it knows.
    m_site.forgetRequests();
    EXPECT_EQ(update(own.subscription).result, own.result);
    EXPECT_EQ(mediaRequestCount(), 0u);
}

TEST_F(Subscriptions, AnUpdateFetchesOnlyWhatIsNewAndAFailedFileOnTheNextRun)
{
    const SubscriptionPtr alice = subscribe(account("alice")).subscription;
    const site::Posts fresh = publish(7);
    // The fourth of the seven new posts, so there are posts to save on both sides of the failure.
    answerWithError(fresh[3].videoPath());

    m_site.forgetRequests();
    const RunReport failed = update(alice);
    EXPECT_EQ(failed.result.feed, Result::MediaDownloadingError);
    EXPECT_THAT(failed.media, SizeIs(6));
    // Each new post once, and the broken one as often as the client retries it; nothing old.
    EXPECT_THAT(m_site.requests("/c/"), SizeIs(7));
    // A post has a video and a cover, and just one file is missing, so the cover of the broken
    // post was kept. That is why the next run asks the media host once and not twice.
    EXPECT_THAT(missingFiles(site::savedFiles(fresh, "alice")), SizeIs(1));

    m_site.tamper({});
    // The restart makes the next run learn of the failed file from the database and not from
    // memory.
    ASSERT_EQ(start(), ApplicationContextLoadingResult::Success);
    m_site.forgetRequests();
    const RunReport mended = update(subscription("alice"));
    EXPECT_EQ(mended.result, feedSucceeded);
    EXPECT_THAT(mended.media, SizeIs(1));
    EXPECT_THAT(m_site.requests(site::mediaHost), SizeIs(1));
    EXPECT_THAT(missingFiles(site::savedFiles(fresh, "alice")), IsEmpty());
    // Seven old posts and seven new ones; the broken post is counted once, though two runs dealt
    // with it.
    EXPECT_EQ(mended.subscription->mediaCount(), 14);

    m_site.forgetRequests();
    EXPECT_EQ(update(mended.subscription).result, feedSucceeded);
    EXPECT_EQ(mediaRequestCount(), 0u);
    EXPECT_THAT(m_site.requests("/item_list/"), SizeIs(1));
    // A stored subscription is listed once however often it is updated.
    EXPECT_THAT(m_context->subscriptions(), ElementsAre(mended.subscription));
}

TEST_F(Subscriptions, AListOfItemsHandedOutStaysAsItWasAndTheNextHoldsEachItemSavedSinceOnce)
{
    // A multiset keeps duplicates, so an item listed twice makes the comparison fail, which a set
    // would hide.
    const auto ids = [](const std::vector<MediaItemPtr>& items) {
        std::multiset<std::string> listed;
        for (const MediaItemPtr& item : items)
            listed.insert(item->id());
        return listed;
    };
    const SubscriptionPtr alice = subscribe(account("alice")).subscription;
    const SharedMediaItems before = alice->mediaItems();
    // A copy of the contents, whereas `before` shares the list that was handed out. Comparing the
    // two after the update shows whether that list was changed in place.
    const std::vector<MediaItemPtr> listed = *before;
    // Compares the pointers, not the contents: as long as nothing is added, two calls give the
    // same list.
    EXPECT_EQ(alice->mediaItems(), before) << "each caller got a copy of its own";

    publish(3);
    const RunReport run = update(alice);
    ASSERT_EQ(run.result, feedSucceeded);
    ASSERT_THAT(run.media, SizeIs(3));
    EXPECT_EQ(*before, listed) << "a list that had been handed out changed";
    // What was listed before plus the three items of the run: an item lost or filed twice changes
    // this sum.
    std::multiset<std::string> expected = ids(listed);
    for (const MediaItemPtr& item : run.media)
        expected.insert(item->id());
    const SharedMediaItems after = alice->mediaItems();
    EXPECT_EQ(ids(*after), expected);
    EXPECT_EQ(after->size(), alice->downloadedMediaCount());

    // The list that the load makes as it files the stored items.
    ASSERT_EQ(start(), ApplicationContextLoadingResult::Success);
    EXPECT_EQ(ids(*subscription("alice")->mediaItems()), expected);
}

TEST_F(Subscriptions, AFinishedRunKeepsNothingThatItsCallerGaveIt)
{
    // A daily update runs every subscription again: whatever the core kept of each run would add up.
    const SubscriptionPtr alice = subscribe(account("alice")).subscription;
    for (const int fresh : {1, 0}) {
        publish(fresh);
        // Each callback captures a copy of this pointer, so it lives as long as any one of them
        // does. The weak pointer watches it without adding to its life.
        auto held = std::make_shared<int>();
        const std::weak_ptr<int> watched = held;
        Answer<bool> finished;
        m_context->update(alice, {.onLoadStartTime = [held](auto) {},
                                  .onLoadStatus =
                                      [held, finished](const SubscriptionPtr&, SubscriptionLoadState state,
                                                       SubscriptionReceivingResult) {
                                          if (state == SubscriptionLoadState::Finished)
                                              finished(true);
                                      },
                                  .onMedia = [held](const MediaItemPtr&) {}});
        // Drops the test's own share, after which the callbacks alone keep the value alive.
        held.reset();
        ASSERT_TRUE(finished.get());
        // Polled rather than checked once, since the last status call may still be on its way out
        // when its answer arrives here.
        EXPECT_TRUE(support::waitUntil([&] { return watched.expired(); }))
            << "the core keeps the callbacks of a run that has finished, with " << fresh << " new posts";
    }
}

TEST_F(Subscriptions, AnUpdateLeavesAFileThatTheUserDeletedAlone)
{
    const SubscriptionPtr alice = subscribe(account("alice")).subscription;
    const site::FileSet saved = m_alice.savedFiles();
    // Any video will do; the file set also has covers and the avatar, hence the search by ending.
    const auto video = std::ranges::find_if(saved, [](const auto& file) { return file.first.ends_with(".mp4"); });
    ASSERT_NE(video, saved.end());
    std::filesystem::remove(m_output / video->first);
    const site::Posts fresh = publish(1);

    m_site.forgetRequests();
    const RunReport run = update(alice);
    EXPECT_EQ(run.result, feedSucceeded);
    EXPECT_THAT(run.media, SizeIs(1));
    EXPECT_THAT(missingFiles(site::savedFiles(fresh, "alice")), IsEmpty());
    // The user may have deleted it on purpose.
    EXPECT_THAT(missingFiles(saved), testing::ElementsAre(video->first));

    // So too the whole folder, removed while the program was closed: the subscription stays, and its next run makes
    // the folder again for what is new, and for that alone.
    shutDown();
    // Done while nothing runs, so the next start meets a folder that is already gone.
    std::filesystem::remove_all(m_output / "alice");
    ASSERT_EQ(start(), ApplicationContextLoadingResult::Success);
    const site::Posts later = publish(1);
    m_site.forgetRequests();
    const RunReport again = update(subscription("alice"));
    EXPECT_EQ(again.result, feedSucceeded);
    EXPECT_THAT(missingFiles(site::savedFiles(later, "alice")), IsEmpty());
    EXPECT_EQ(mediaRequestCount(), 2u) << "the new post's video and cover alone";
}

/// How a post fails on every run.
enum class Failure
{
    // The record can be read but its video never comes, so the post is stored as an item that
    // still waits for its file.
    Video,
    /// Its record cannot be read, so that it leaves no pending item.
    Record,
};

/// Which of alice's posts always fails, how, and how many of her pages of three an update reads to reach it again.
struct FailingPost
{
    // Counted from the newest post: 0 is post 107 and 6 is post 101, the oldest.
    std::size_t index;
    std::size_t pagesRead;
    Failure failure = Failure::Video;
};

// The service gives the second page the first one's cursor: nothing beyond it can be reached, and the walk is whole
// with what it read.
TEST_F(Subscriptions, AFeedWhoseCursorStopsMovingIsCompleteWithThePostsItReachedAndAWarning)
{
    // The first page ends with cursor 3 and the second should end with 6. With 3 again the second
    // page leads back to itself, and a walk that trusted the cursor would never end.
    m_site.tamper([](const site::Request& request, site::Response& response) {
        if (request.path() == "/api/post/item_list/")
            boost::replace_all(response.body, R"("cursor":"6")", R"("cursor":"3")");
    });
    // Made before the run, so that the warning falls within what it captures.
    const support::CapturedLog log;
    const RunReport run = subscribe(account("alice"));
    EXPECT_EQ(run.result.feed, Result::Succeeded);
    // The two pages that can be reached hold six of the seven posts; post 101 on the third page is
    // left out of what is expected.
    const site::Posts reached(m_alice.posts.begin(), m_alice.posts.begin() + 6);
    EXPECT_THAT(missingFiles(site::savedFiles(reached, "alice")), IsEmpty());
    EXPECT_EQ(log.count("is taken as ended: its cursor stayed the same"), 1u);
}

class AFailingPost : public Subscriptions, public testing::WithParamInterface<FailingPost>
{
protected:
    // Breaks the post of the current parameter or mends it again. For a record, the creation time
    // becomes a text where a number belongs; mending removes the override.
    void breakPost(bool broken)
    {
        const FailingPost failing = GetParam();
        m_site.change([&](site::World& world) {
            site::Post& post = world.accounts[0].posts[failing.index];
            if (failing.failure == Failure::Video)
                post.videoFails = broken;
            else if (broken)
                post.recordOverrides = {{"createTime", R"("bad")"}};
            else
                post.recordOverrides.clear();
        });
    }
};

TEST_P(AFailingPost, IsTriedAgainByEachUpdateWithoutReadingOlderPages)
{
    const std::size_t failing = GetParam().index;
    breakPost(true);
    EXPECT_EQ(subscribe(account("alice")).result.feed, Result::MediaDownloadingError);

    // Two rounds, each after a restart: the first shows that the failure was remembered at all,
    // the second that a failed retry did not wipe it out.
    for (int update = 0; update < 2; ++update) {
        ASSERT_EQ(start(), ApplicationContextLoadingResult::Success);
        m_site.forgetRequests();
        // The loop counter hides the method of the same name, hence `this->`.
        const RunReport run = this->update(subscription("alice"));
        EXPECT_EQ(run.result.feed, Result::MediaDownloadingError);
        EXPECT_EQ(m_site.requests("/item_list/").size(), GetParam().pagesRead);
        // A post whose record cannot be read gives no address to fetch, so a retry can be seen in
        // the media requests just for the failing video.
        if (GetParam().failure == Failure::Video) {
            EXPECT_THAT(m_site.requests(m_alice.posts[failing].videoPath()), Not(IsEmpty()));
        }
        EXPECT_THAT(run.media, IsEmpty());
    }

    breakPost(false);
    m_site.forgetRequests();
    EXPECT_EQ(update(subscription("alice")).result, feedSucceeded);
    // The update that saves the post still has to walk down to it, so it reads as many pages as
    // the failed ones did.
    EXPECT_THAT(m_site.requests("/item_list/"), SizeIs(GetParam().pagesRead));
    EXPECT_THAT(missingFiles(m_alice.savedFiles()), IsEmpty());

    // Once it is saved, an update reads only the first page again.
    m_site.forgetRequests();
    EXPECT_EQ(update(subscription("alice")).result, feedSucceeded);
    EXPECT_THAT(m_site.requests("/item_list/"), SizeIs(1));
    EXPECT_EQ(mediaRequestCount(), 0u);
}

// With three posts to a page, a failing video is reached on page index / 3 + 1: index 1 on page 1,
// index 4 on page 2, index 6 on page 3. An unreadable record takes one page more, so index 0 needs
// 2 and index 4 needs 3, while index 6 is already on the last page and stays at 3.
INSTANTIATE_TEST_SUITE_P(Subscriptions, AFailingPost,
                         testing::Values(FailingPost{.index = 1, .pagesRead = 1},
                                         FailingPost{.index = 4, .pagesRead = 2},
                                         FailingPost{.index = 6, .pagesRead = 3},
                                         // Its place is told by the page after it, or, on the last page, only by
                                         // the end of the feed.
                                         FailingPost{.index = 0, .pagesRead = 2, .failure = Failure::Record},
                                         FailingPost{.index = 4, .pagesRead = 3, .failure = Failure::Record},
                                         FailingPost{.index = 6, .pagesRead = 3, .failure = Failure::Record}),
                         [](const auto& info) {
                             // googletest needs distinct names, and the indexes 4 and 6 occur with
                             // both failures. The prefix keeps `Post4` and `RecordPost4` apart.
                             const char* how = info.param.failure == Failure::Video ? "" : "Record";
                             return how + std::string("Post") + std::to_string(info.param.index);
                         });

TEST_F(Subscriptions, APageWhosePagingIsOfAnUnexpectedKindIsSavedAsTheLastOne)
{
    // The flag becomes a text instead of a boolean in each answer that announces another page. The
    // run has to take that as the end of the list and count as a success, not ask on or fail.
    m_site.tamper([](const site::Request&, site::Response& response) {
        boost::replace_all(response.body, R"("hasMore":true)", R"("hasMore":"false")");
    });
    const auto firstPage = [](const site::Posts& posts) { return site::Posts(posts.begin(), posts.begin() + 3); };

    const RunReport alice = subscribe(account("alice"));
    EXPECT_EQ(alice.result, feedSucceeded);
    EXPECT_THAT(missingFiles(site::savedFiles(firstPage(m_alice.posts), "alice")), IsEmpty());
    const RunReport cats = subscribe(hashtag("cats"));
    EXPECT_EQ(cats.result, feedSucceeded);
    // Three of the five posts: the second page was not asked for.
    EXPECT_EQ(cats.subscription->mediaCount(), 3);
    EXPECT_THAT(missingFiles(site::savedFiles(firstPage(m_cats.posts), "#cats")), IsEmpty());
    const RunReport song = subscribe(track(m_song));
    EXPECT_EQ(song.result, feedSucceeded);
    EXPECT_THAT(missingFiles(site::savedFiles(firstPage(m_song.posts), "My Song(9)")), IsEmpty());

    logIn();
    const RunReport liked = subscribe(account("me"), {.sources = {MediaSourceType::Liked}});
    EXPECT_EQ(liked.result.liked, Result::Succeeded);
    EXPECT_THAT(missingFiles(site::savedFiles(firstPage(m_me.liked), "me/Liked")), IsEmpty());
}

TEST_F(Subscriptions, APostThatCannotBeReadFailsAloneAndComesOnALaterRun)
{
    // 103 is on the second of three pages.
    constexpr std::size_t broken = 4;
    // Gives a change that can be applied to the site's world; an empty map takes the overrides
    // away again and so mends the post.
    const auto setRecord = [](std::map<std::string, std::string> overrides) {
        return [=](site::World& world) { world.accounts[0].posts[broken].recordOverrides = overrides; };
    };
    m_site.change(setRecord({{"createTime", R"("bad")"}}));

    const RunReport failed = subscribe(account("alice"));
    EXPECT_EQ(failed.result.feed, Result::MediaDownloadingError);
    // The unreadable post is not counted, which leaves six of seven.
    EXPECT_EQ(failed.subscription->mediaCount(), 6);
    site::Posts readable = m_alice.posts;
    readable.erase(readable.begin() + broken);
    EXPECT_THAT(missingFiles(site::savedFiles(readable, "alice")), IsEmpty());

    m_site.change(setRecord({}));
    // The newer posts are all saved by now, so an update that stopped at the first known post
    // would never come to this one.
    const RunReport mended = update(failed.subscription);
    EXPECT_EQ(mended.result, feedSucceeded);
    EXPECT_THAT(mended.media, SizeIs(1));
    EXPECT_THAT(missingFiles(m_alice.savedFiles()), IsEmpty());
}

TEST_F(Subscriptions, AStoppedUpdateLeavesNoPartialFileAndTheNextRunFetchesEveryMissingPost)
{
    const SubscriptionPtr alice = subscribe(account("alice")).subscription;
    const std::optional<std::int64_t> updated = alice->lastUpdateDate();
    const site::Posts fresh = publish(7);
    // Post 5 of the seven new ones, on the second page, so the run is cut short with some posts
    // saved and others not.
    holdBack(fresh[4].videoPath());

    Answer<RunReport> stopped;
    const auto controller = startUpdate(alice, stopped);
    // Waits until the file has been asked for, so that the stop meets a download under way. The
    // stop comes before the release, as the run could otherwise finish first.
    m_asked.get();
    controller->stop();
    release();
    EXPECT_EQ(stopped.get().result.feed, Result::Cancelled);
    // A stopped run is no update.
    EXPECT_EQ(alice->lastUpdateDate(), updated);
    for (const std::string& file : support::listFiles(m_output))
        EXPECT_FALSE(file.ends_with(".part")) << file;

    // Takes the hook away, so nothing of the held answer reaches into the next run.
    m_site.tamper({});
    m_site.forgetRequests();
    const RunReport next = update(alice);
    EXPECT_EQ(next.result, feedSucceeded);
    EXPECT_THAT(next.media, SizeIs(2));
    EXPECT_THAT(missingFiles(site::savedFiles(fresh, "alice")), IsEmpty());
    EXPECT_EQ(alice->mediaCount(), 14);
    // Down to the newest post that the last whole update had, on the third of five pages, and no further.
    EXPECT_EQ(m_site.requests("/item_list/").size(), 3u);
}

// The newest saved post is no sign that everything below it was saved. After the two stopped runs
// there are gaps, so the next one has to go by the last whole update instead.
TEST_F(Subscriptions, UpdatesCutShortOneAfterTheOtherReadDownToTheLastWholeUpdateOnly)
{
    const SubscriptionPtr alice = subscribe(account("alice")).subscription;
    const site::Posts fresh = publish(7);
    // The first run is held on the first page and the second one a page further down, so that the
    // second leaves its own gap behind the first.
    for (const std::size_t held : {1, 4}) {
        // A new promise and answer for each round, since each can be used once; this is why
        // `holdBack` does not serve here.
        Answer<bool> asked;
        std::promise<void> released;
        m_site.tamper([asked, path = fresh[held].videoPath(),
                       gate = released.get_future().share()](const site::Request& request, site::Response&) {
            if (request.path() == path && !asked.hasCome()) {
                asked(true);
                gate.wait();
            }
        });
        Answer<RunReport> stopped;
        const auto controller = startUpdate(alice, stopped);
        asked.get();
        controller->stop();
        released.set_value();
        EXPECT_EQ(stopped.get().result.feed, Result::Cancelled);
    }

    m_site.tamper({});
    ASSERT_EQ(start(), ApplicationContextLoadingResult::Success);
    m_site.forgetRequests();
    EXPECT_EQ(update(subscription("alice")).result, feedSucceeded);
    EXPECT_THAT(missingFiles(site::savedFiles(fresh, "alice")), IsEmpty());
    // The seven new posts fill two pages and one place of the third. The newest post of the last
    // whole update is the eighth, on that third page.
    EXPECT_EQ(m_site.requests("/item_list/").size(), 3u);

    m_site.forgetRequests();
    EXPECT_EQ(update(subscription("alice")).result, feedSucceeded);
    EXPECT_THAT(m_site.requests("/item_list/"), SizeIs(1));
}

TEST_F(Subscriptions, APendingPostThatTheServiceNoLongerHasStopsHoldingTheBarrierAfterAFewUpdates)
{
    // 103, on the second page, fails and waits as a pending item; then its author deletes it.
    m_site.change([](site::World& world) { world.accounts[0].posts[4].videoFails = true; });
    // This run saves six posts and the avatar and leaves the failed post pending, which later
    // updates have to look for.
    const SubscriptionPtr alice = subscribe(account("alice")).subscription;
    m_site.change([](site::World& world) { world.accounts[0].posts.erase(world.accounts[0].posts.begin() + 4); });

    std::vector<std::size_t> pagesRead;
    for (int update = 0; update < 5; ++update) {
        ASSERT_EQ(start(), ApplicationContextLoadingResult::Success);
        m_site.forgetRequests();
        // A pending post that the site no longer lists does not make the run fail.
        EXPECT_EQ(this->update(subscription("alice")).result, feedSucceeded);
        pagesRead.push_back(m_site.requests("/item_list/").size());
    }
    // Three updates read past its place without meeting it.
    EXPECT_EQ(pagesRead, (std::vector<std::size_t>{2, 2, 2, 1, 1}));
    // It stays pending, and is saved should its post come back.
    EXPECT_EQ(subscription("alice")->downloadedMediaCount(), 7u);
    shutDown();
    EXPECT_EQ(sql("SELECT count(*) FROM MediaItems WHERE NOT downloaded"), "1\n");
}

TEST_F(Subscriptions, ANameThatTheServiceDoesNotHaveIsToldFromAFailedRequest)
{
    // A user, a hashtag and a track are asked for in different ways, and for each the same result
    // has to come out.
    const SubscriptionInfo missing[] = {account("nobody"), hashtag("nothing"),
                                        track({.id = "999", .title = "No Song"})};
    for (const SubscriptionInfo& info : missing) {
        const RunReport run = subscribe(info);
        EXPECT_EQ(run.result.feed, Result::InvalidName) << info.name;
        EXPECT_THAT(run.media, IsEmpty()) << info.name;
    }

    // A hashtag that no page's address can hold is refused at once: the web view would never finish loading its page.
    m_site.forgetRequests();
    // The length is given because the name holds a zero byte, at which a plain literal would end
    // and leave the existing tag `cats`.
    EXPECT_EQ(subscribe(hashtag(std::string("cats\0\x1b", 6))).result.feed, Result::InvalidName);
    EXPECT_THAT(m_site.requests("/tag/"), IsEmpty());

    // A page that fails to come is no answer about the account.
    answerWithError("/@alice");
    EXPECT_EQ(subscribe(account("alice")).result.feed, Result::InfoReceivingError);
}

TEST_F(Subscriptions, AFullDiskEndsTheRunAndTheNextRunFetchesEverything)
{
    shutDown();
    // Mounted while the context is shut down, so no open file is left below the mount. It needs
    // the privilege to mount. The volume is empty, yet its 50 MiB are less than a run asks to have
    // free.
    support::run({"mount", "-t", "tmpfs", "-o", "size=50m", "tmpfs", m_output});
    ASSERT_EQ(start(), ApplicationContextLoadingResult::Success);
    const RunReport full = subscribe(account("alice"));
    EXPECT_EQ(full.result.feed, Result::NotEnoughFreeDiskSpace);
    EXPECT_THAT(full.media, IsEmpty());

    // A remount enlarges the volume and keeps what is in it; the subscription itself is still
    // there from the run that failed.
    support::run({"mount", "-o", "remount,size=300m", m_output});
    ASSERT_EQ(start(), ApplicationContextLoadingResult::Success);
    EXPECT_EQ(update(subscription("alice")).result, feedSucceeded);
    EXPECT_THAT(missingFiles(m_alice.savedFiles()), IsEmpty());
}

TEST_F(Subscriptions, ALogInStopsTheRunningSubscriptionAndTheWaitingOneGoesOnAfterwards)
{
    // Keeps Alice's run in the middle of its work, so that the log-in finds one subscription
    // running and the other still in line.
    holdBack(m_alice.posts[2].videoPath());
    Answer<RunReport> alice;
    Answer<RunReport> cats;
    startSubscribe(account("alice"), alice);
    m_asked.get();
    startSubscribe(hashtag("cats"), cats);

    // Started while the answer is held back and released afterwards, so the log-in meets a run
    // that cannot have finished.
    const Answer<AuthorisationResult> loggedIn = startLogIn();
    release();
    EXPECT_EQ(alice.get().result.feed, Result::Cancelled);
    // A first run that was cut short does not count as an update, so there is no date yet.
    EXPECT_EQ(alice.get().subscription->lastUpdateDate(), std::nullopt);
    EXPECT_EQ(loggedIn.get(), AuthorisationResult::Succeeded);
    // The waiting run goes on by itself once the log-in is done; nothing here starts it again.
    EXPECT_EQ(cats.get().result, feedSucceeded);
    EXPECT_THAT(missingFiles(site::savedFiles(m_cats.posts, "#cats")), IsEmpty());

    m_site.tamper({});
    EXPECT_EQ(update(alice.get().subscription).result, feedSucceeded);
    EXPECT_THAT(missingFiles(m_alice.savedFiles()), IsEmpty());
}

TEST_F(Subscriptions, ALogInBeforeTheLibraryHasLoadedTakesAndItsRunsHaveTheSession)
{
    // As the window signs in while the library of a slow share still loads.
    Answer<AuthorisationResult> loggedIn;
    // The callback is handed the context while `start` has yet to finish, so the log-in is under
    // way before the library is there.
    ASSERT_EQ(start({}, [&](ApplicationContext& context) { loggedIn = startLogIn(context); }),
              ApplicationContextLoadingResult::Success);
    EXPECT_EQ(loggedIn.get(), AuthorisationResult::Succeeded);

    // Reads a list of the account that logged in, to show that the session reached the runs made
    // after loading.
    const RunReport liked = subscribe(account("me"), {.sources = {MediaSourceType::Liked}});
    EXPECT_EQ(liked.result.liked, Result::Succeeded);
    EXPECT_THAT(missingFiles(site::savedFiles(m_me.liked, "me/Liked")), IsEmpty());
}

TEST_F(Subscriptions, TheDepthLimitStopsEachRunOneStepFurther)
{
    // The limits grow with each run: 3 posts at first, then 3 + 2 = 5, then 5 + 2 = 7.
    m_context->setReceivingLimits({.baseDepthLimit = 3, .additionalDepthStep = 2});
    const RunReport first = subscribe(account("alice"));
    EXPECT_EQ(first.result.feed, Result::DepthLimitReached);
    EXPECT_EQ(first.subscription->mediaCount(), 3);

    // The run that reaches 7 has the whole feed, yet it still reports the limit and not a success.
    for (const std::int64_t reached : {5, 7}) {
        EXPECT_EQ(update(first.subscription).result.feed, Result::DepthLimitReached);
        EXPECT_EQ(first.subscription->mediaCount(), reached);
    }
    EXPECT_THAT(missingFiles(m_alice.savedFiles()), IsEmpty());

    DownloadSettings unlimited = first.subscription->settings();
    // Set on a copy, which has no effect until it is handed back with `setSettings`.
    unlimited.ignoreDepthLimit = true;
    first.subscription->setSettings(unlimited);
    publish(3);
    EXPECT_EQ(update(first.subscription).result, feedSucceeded);
    // The seven posts from before and the three new ones, with no limit to stop the run.
    EXPECT_EQ(first.subscription->mediaCount(), 10);
}

TEST_F(Subscriptions, DateBoundsAreInclusive)
{
    // Post 103 has the creation time 1'700'000'103, and so on up the feed. Both bounds fall
    // exactly on a post, so an exclusive comparison would lose 103 or 105.
    const DownloadSettings bounded{.fromDate = 1'700'000'103, .toDate = 1'700'000'105};
    const RunReport run = subscribe(account("alice"), bounded);
    EXPECT_EQ(run.result, feedSucceeded);
    std::vector<std::string> ids;
    // Kept in a variable of its own, so that the list outlives the loop over it.
    const SharedMediaItems items = run.subscription->mediaItems();
    for (const MediaItemPtr& item : *items) {
        // Leaves the avatar out, which is among the items but is no video.
        if (item->mediaType() == MediaType::Video)
            ids.push_back(item->id());
    }
    std::ranges::sort(ids);
    EXPECT_EQ(ids, (std::vector<std::string>{"103", "104", "105"}));
}

// Changes made just before the removal, and whatever the run still has to report after it, must
// not bring rows back into the database.
TEST_F(Subscriptions, ASubscriptionRemovedDuringItsRunStaysRemoved)
{
    holdBack(m_alice.posts[2].videoPath());
    Answer<RunReport> run;
    startSubscribe(account("alice"), run);
    m_asked.get();

    // The subscription is in the library while its first run is still going.
    const SubscriptionPtr alice = subscription("alice");
    alice->setAttribute("pinned", "true");
    const SharedMediaItems items = alice->mediaItems();
    for (const MediaItemPtr& item : *items)
        item->setAttribute("unwatched", "false");
    // Before the release, so that the run is still at work when its subscription goes.
    m_context->remove(alice);
    release();
    EXPECT_EQ(run.get().result.feed, Result::Cancelled);
    EXPECT_THAT(m_context->subscriptions(), IsEmpty());

    // Closes the context first, so that the count is taken after its last writes.
    shutDown();
    EXPECT_EQ(sql("SELECT (SELECT count(*) FROM Subscriptions) + (SELECT count(*) FROM MediaItems)"), "0\n");
}

TEST_F(Subscriptions, ASubscriptionRemovedInLineNeverBeginsItsRunThoughItIsNotStopped)
{
    const SubscriptionPtr cats = subscribe(hashtag("cats")).subscription;
    // Asked before the site holds back an answer: it answers nothing else meanwhile.
    const std::size_t askedForCats = m_site.requests("cats").size();
    // Keeps Alice's run busy, so that the update of `cats` started below has to wait in line.
    holdBack(m_alice.posts[2].videoPath());
    Answer<RunReport> alice;
    startSubscribe(account("alice"), alice);
    m_asked.get();
    Answer<RunReport> catsRun;
    const auto controller = startUpdate(cats, catsRun);

    // Its controller is never stopped: the removal ends the run.
    m_context->remove(cats);
    release();
    const RunReport removed = catsRun.get();
    EXPECT_EQ(removed.result.feed, Result::Cancelled);
    // The run ends from its place in line: it never gets to the state in which it would ask the
    // site.
    EXPECT_THAT(removed.states, Not(Contains(SubscriptionLoadState::Receiving)));
    EXPECT_EQ(m_site.requests("cats").size(), askedForCats);
    // The removal concerns the waiting run alone; the one in front of it finishes as usual.
    EXPECT_EQ(alice.get().result, feedSucceeded);
}

TEST_F(Subscriptions, NamesFromAnImportedFileGiveFoldersInsideTheOutputFolder)
{
    // The fullwidth slash, U+FF0F: it looks like a path separator to the user but is none to the
    // file system.
    const std::string slash = "\xEF\xBC\x8F";
    struct Case
    {
        ImportedSubscription entry;
        MediaSourceType source;
        std::string folder;
    };
    std::string longName;
    // A hundred characters of three bytes each, 300 bytes in all; with the `#` in front the name
    // would have 301.
    for (int count = 0; count < 100; ++count)
        longName += "\xE7\x8C\xAB";
    // The long name is cut between characters: 84 of them take 252 bytes and 253 with the `#`,
    // while an 85th would make 256 and pass the limit. In the last case the zero byte is dropped,
    // which leaves `ab`, and the slashes of the id are replaced just as those of a name are.
    const std::vector<Case> cases{
        // A name may have only 255 bytes, and this one would have 301.
        {{.name = longName, .type = SubscriptionType::Hashtag, .settings = {.sources = {MediaSourceType::Feed}}},
         MediaSourceType::Feed,
         "#" + longName.substr(0, 252)},
        {{.name = "../../x", .type = SubscriptionType::User, .settings = {.sources = {MediaSourceType::Liked}}},
         MediaSourceType::Liked,
         // No hidden folder either: the first dot is a look-alike too.
         "\xEF\xBC\x8E." + slash + ".." + slash + "x/Liked"},
        {{.name = "../y", .type = SubscriptionType::Hashtag, .settings = {.sources = {MediaSourceType::Feed}}},
         MediaSourceType::Feed,
         "#\xEF\xBC\x8E." + slash + "y"},
        {{.name = std::string("a\0b", 3),
          .id = "1/../../z",
          .type = SubscriptionType::Music,
          .settings = {.sources = {MediaSourceType::Feed}}},
         MediaSourceType::Feed,
         "ab(1" + slash + ".." + slash + ".." + slash + "z)"},
    };
    for (const Case& test : cases) {
        // Stopped at once, since the folder follows from the record and needs no download. The new
        // subscription is the last of the list, where the next line takes it.
        m_context->subscribe(test.entry, {})->stop();
        EXPECT_EQ(m_context->subscriptionFolder(m_context->subscriptions().back(), test.source),
                  (m_output / test.folder).string());
    }
}

TEST_F(Subscriptions, AFolderThatIsALinkOutOfTheOutputFolderTakesNothingAtAnyLevelAndIsNamedInTheLog)
{
    const support::CapturedLog log;
    const std::filesystem::path elsewhere = support::makeTemporaryFolder();
    // The subscription's own folder, and the folder of its covers below it, a link to a folder outside.
    std::filesystem::create_directory_symlink(elsewhere, m_output / "alice");
    // Alice's folder leads elsewhere from the start, so the run has nowhere inside the output
    // folder to put her files.
    const RunReport first = subscribe(account("alice"));
    EXPECT_NE(first.result, feedSucceeded);
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
    EXPECT_GE(log.count("refused '" + (m_output / "alice").string() +
                        "': it is a link that leads out of the output "
                        "folder"),
              1u)
        << log.text();

    // Removes the link and not the folder it points to. A real folder takes its place, so the next
    // run passes the check of the upper level and meets the link below it.
    std::filesystem::remove(m_output / "alice");
    std::filesystem::create_directories(m_output / "alice");
    std::filesystem::create_directory_symlink(elsewhere, m_output / "alice" / "cover");
    // A file of another program there, named as the run names the files that it leaves behind and clears.
    support::writeFile(elsewhere / "0123-4567-89ab-cdef.part", "theirs");
    // The result is left open here; what counts is that the folder outside still holds the one
    // foreign file and nothing else.
    update(first.subscription);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(elsewhere), {}), 1)
        << "a link below the subscription's folder took files";
    EXPECT_TRUE(std::filesystem::exists(elsewhere / "0123-4567-89ab-cdef.part"))
        << "a file was removed through a link below the subscription's folder";
}

// Removal takes the rows of the subscription, its items and its settings, and leaves the
// downloaded files to the user.
TEST_F(Subscriptions, ARemovedSubscriptionLeavesItsFilesAndNoRows)
{
    const SubscriptionPtr cats = subscribe(hashtag("cats")).subscription;
    m_context->remove(cats);
    EXPECT_THAT(m_context->subscriptions(), IsEmpty());
    EXPECT_THAT(missingFiles(site::savedFiles(m_cats.posts, "#cats")), IsEmpty());

    // The library above is asked in memory; after the shutdown the three tables are counted in the
    // database itself.
    shutDown();
    EXPECT_EQ(sql("SELECT (SELECT count(*) FROM Subscriptions) + (SELECT count(*) FROM MediaItems) + "
                  "(SELECT count(*) FROM SubscriptionsDownloadSettings)"),
              "0\n");
}

} // namespace
} // namespace corvane::dravelin
