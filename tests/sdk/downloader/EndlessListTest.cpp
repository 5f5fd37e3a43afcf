/*
 * Subscribes to lists that the test site is told never to end, and checks that the library ends
 * the walk by itself with nothing lost or fetched twice. Each case names a list path and a way of
 * being endless; the fixture writes both into the site's world, and the subscription then runs
 * against it. The outcome is read from the run's result, the saved files, the site's request
 * record and the captured log. The world must therefore be changed, and the log capture begun,
 * before the subscription starts.
 */
#include "CoreFixture.h"

#include <support/CapturedLog.h>

namespace corvane::dravelin {
namespace {

using Result = ContentReceivingResult;
using site::EndlessList;
using testing::IsEmpty;
using testing::SizeIs;

// Sources other than Liked and Favorites read the feed's result. An empty optional equals no
// Result, so a list without a result fails the comparison with Succeeded.
std::optional<Result> resultOf(const SubscriptionReceivingResult& result, MediaSourceType source)
{
    if (source == MediaSourceType::Liked)
        return result.liked;
    return source == MediaSourceType::Favorites ? result.favorites : result.feed;
}

SubscriptionInfo user(const std::string& name)
{
    return {.name = name, .type = SubscriptionType::User};
}

// Has to match the logged text word for word, because the test counts its occurrences.
constexpr char endedWarning[] = "is taken as ended, though the service says that more follow";

/// Which list never ends, how, and what a subscription to it must save.
struct EndlessCase
{
    std::string name;
    // Serves twice: as the key under which the site makes the list endless, and as the path whose
    // requests are counted.
    std::string listPath;
    EndlessList kind;
    SubscriptionInfo subscribed;
    MediaSourceType source = MediaSourceType::Feed;
    bool signedIn = false;
    bool firstPageInHtml = false;

    // GoogleTest finds this by argument-dependent lookup and prints the case's name in its
    // messages.
    friend void PrintTo(const EndlessCase& test, std::ostream* out) { *out << test.name; }
};

// The plain TEST_F below shares this fixture, so GetParam() must stay out of the constructor and
// helpers; it is valid only in a TEST_P.
class EndlessLists : public CoreFixture, public testing::WithParamInterface<EndlessCase>
{
protected:
    EndlessLists() { EXPECT_EQ(start(), ApplicationContextLoadingResult::Success); }

    void makeEndless(const std::string& listPath, EndlessList kind)
    {
        m_site.change([&](site::World& world) { world.endlessLists[listPath] = kind; });
    }

    /// The posts that the case's list holds, and the folder that they go to.
    std::pair<site::Posts, std::string> listed(const EndlessCase& test) const
    {
        // The source is checked before the type: the liked and favourites cases subscribe to a
        // User too, and would otherwise fall through to alice's posts.
        if (test.source == MediaSourceType::Liked)
            return {m_me.liked, "me/Liked"};
        if (test.source == MediaSourceType::Favorites)
            return {m_me.favorites, "me/Favorites"};
        if (test.subscribed.type == SubscriptionType::Hashtag)
            return {m_cats.posts, "#cats"};
        if (test.subscribed.type == SubscriptionType::Music)
            return {m_song.posts, "My Song(9)"};
        return {m_alice.posts, "alice"};
    }

    /// Each post's video was asked for once.
    void expectEachVideoFetchedOnce(const site::Posts& posts) const
    {
        for (const site::Post& post : posts)
            EXPECT_THAT(m_site.requests(post.videoPath()), SizeIs(1)) << post.id;
    }
};

TEST_P(EndlessLists, EndAsTheirLastPageWouldWithEveryPostSavedOnce)
{
    const EndlessCase& test = GetParam();
    m_site.change([&](site::World& world) { world.firstPageInHtml = test.firstPageInHtml; });
    makeEndless(test.listPath, test.kind);
    if (test.signedIn)
        logIn();

    const support::CapturedLog log;
    const RunReport run = subscribe(test.subscribed, {.sources = {test.source}});
    const auto [posts, folder] = listed(test);

    EXPECT_EQ(resultOf(run.result, test.source), Result::Succeeded);
    EXPECT_THAT(missingFiles(site::savedFiles(posts, folder)), IsEmpty());
    expectEachVideoFetchedOnce(posts);
    // Its real pages, and a few more to see that they bring nothing new.
    EXPECT_LE(m_site.requests(test.listPath).size(), 10u);
    EXPECT_EQ(log.count(endedWarning), 1u);
    // With the total above, this proves that the only warning names this subscription; for the
    // hashtag case the text sought begins with 'cats' in quotes.
    EXPECT_EQ(log.count("'" + test.subscribed.name + "' " + endedWarning), 1u);

    // The walk left its marks as one that reached the end: an update reads one page.
    m_site.forgetRequests();
    EXPECT_EQ(resultOf(update(run.subscription).result, test.source), Result::Succeeded);
    // Counts only the update's requests, since the first run's were forgotten; the list is still
    // endless here.
    EXPECT_EQ(mediaRequestCount(), 0u);
}

const std::string feed = "/api/post/item_list/";

// In the positional cases the trailing true is signedIn. A case for another list also needs its
// branch in listed().
INSTANTIATE_TEST_SUITE_P(
    Subscriptions, EndlessLists,
    testing::Values(EndlessCase{"FeedWhoseCursorComesRound", feed, EndlessList::CursorComesRound, user("alice")},
                    EndlessCase{"FeedWhosePostsComeAgain", feed, EndlessList::PostsComeAgain, user("alice")},
                    EndlessCase{"FeedOfEmptyPages", feed, EndlessList::EmptyPages, user("alice")},
                    EndlessCase{.name = "FeedThatOpensInItsPageAndComesRound",
                                .listPath = feed,
                                .kind = EndlessList::CursorComesRound,
                                .subscribed = user("alice"),
                                .firstPageInHtml = true},
                    EndlessCase{"HashtagWhosePostsComeAgain", "/api/challenge/item_list/", EndlessList::PostsComeAgain,
                                SubscriptionInfo{.name = "cats", .type = SubscriptionType::Hashtag}},
                    EndlessCase{"TrackOfEmptyPages", "/api/music/item_list/", EndlessList::EmptyPages,
                                SubscriptionInfo{.name = "My Song", .id = "9", .type = SubscriptionType::Music}},
                    EndlessCase{"LikedListWhoseCursorComesRound", "/api/favorite/item_list/",
                                EndlessList::CursorComesRound, user("me"), MediaSourceType::Liked, true},
                    EndlessCase{"FavouritesWhosePostsComeAgain", "/api/user/collect/item_list/",
                                EndlessList::PostsComeAgain, user("me"), MediaSourceType::Favorites, true}),
    [](const auto& info) { return info.param.name; });

TEST_F(EndlessLists, ASubscriptionWaitingBehindAnEndlessOneRunsWhenItEnds)
{
    makeEndless(feed, EndlessList::CursorComesRound);
    Answer<RunReport> alice;
    Answer<RunReport> cats;
    // Both are started before either answer is awaited; otherwise cats would have nothing to wait
    // behind.
    startSubscribe(account("alice"), alice);
    startSubscribe(hashtag("cats"), cats);

    EXPECT_EQ(alice.get().result.feed, Result::Succeeded);
    EXPECT_EQ(cats.get().result.feed, Result::Succeeded);
    EXPECT_THAT(missingFiles(m_alice.savedFiles()), IsEmpty());
    EXPECT_THAT(missingFiles(site::savedFiles(m_cats.posts, "#cats")), IsEmpty());
}

} // namespace
} // namespace corvane::dravelin
