#include "MainFixture.h"

namespace {

using namespace test;
using MainTest = MainFixture;

TEST_F(MainTest, loadsTheCoreAtOnceAndPutsTheDatabaseInTheOutputFolder)
{
    Main& main = start();

    EXPECT_TRUE(std::filesystem::exists(outputFolder() / "..app.sqlite"));
    EXPECT_FALSE(main.settingsViewModel()->applicationContext().expired());
    EXPECT_EQ(main.stackListViewModel()->totalStacksCount(), 0);
}

TEST_F(MainTest, aPastedLinkToAPostIsSavedThroughTheCore)
{
    start();
    paste(m_post.link());
    ASSERT_TRUE(support::waitUntil([&] { return singleStack().state() == SingleMediaStack::DoneState; }));

    EXPECT_EQ(singleStack().error(), SingleMediaStack::NoError);
    ASSERT_NE(singleStack().currentMediaItem(), nullptr);
    EXPECT_EQ(singleStack().currentMediaItem()->caption(), "a \"quoted\" clip");
    const auto context = m_main->settingsViewModel()->applicationContext().lock();
    const auto folder = std::filesystem::path(context->singleMediaFolder()).lexically_relative(outputFolder());
    EXPECT_THAT(site::missingFiles(outputFolder(), m_post.savedFiles(folder.string())), testing::IsEmpty());
    EXPECT_EQ(singleStack().mediaCount(), 1);
    EXPECT_TRUE(m_main->searchQuery().isEmpty());

    // The same post again is listed once.
    singleStack().redownloadLastOne();
    ASSERT_TRUE(support::waitUntil([&] { return singleStack().state() == SingleMediaStack::DoneState; }));
    EXPECT_EQ(singleStack().mediaCount(), 1);
}

TEST_F(MainTest, aMissingPostFailsAndTheRetryFetchesItOnceItIsThere)
{
    const site::Post later{.id = "7002", .author = "ana", .createTime = 1700000100};
    start();
    paste(later.link());
    ASSERT_TRUE(support::waitUntil([&] { return singleStack().state() == SingleMediaStack::ErrorState; }));
    EXPECT_TRUE(singleStack().tryAgainAvailable());

    m_site.change([&](site::World& world) { world.accounts[0].posts.insert(world.accounts[0].posts.begin(), later); });
    singleStack().redownloadLastOne();
    ASSERT_TRUE(support::waitUntil([&] { return singleStack().state() == SingleMediaStack::DoneState; }));
    EXPECT_EQ(singleStack().error(), SingleMediaStack::NoError);
}

TEST_F(MainTest, closingInTheMiddleOfAStalledDownloadReturns)
{
    m_site.tamper([](const site::Request& request, site::Response& response) {
        if (request.path().ends_with(".mp4")) {
            response.breakAfter = 100;
            response.breakKind = site::Break::Stall;
        }
    });
    start();
    paste(m_post.link());
    ASSERT_TRUE(support::waitUntil([&] { return !m_site.requests(".mp4").empty(); }));
    EXPECT_EQ(singleStack().state(), SingleMediaStack::LoadingState);

    // What closing the window does: the view models go, and with them the core. Nothing waits for the server.
    m_main.reset();
    const std::filesystem::path folder = std::filesystem::path(QDir::homePath().toStdString()) / "Videos/Pelmora";
    EXPECT_TRUE(std::filesystem::exists(folder / "..app.sqlite"));
}

TEST_F(MainTest, thePostInFlightShowsItsCoverOnlyOnceItIsOnDisk)
{
    // The view does not read again a picture that it failed to open, so the post must not name its cover before then.
    m_site.tamper([&](const site::Request& request, site::Response& response) {
        if (request.path() == m_post.coverPath())
            response.delay = std::chrono::seconds(1);
    });
    start();
    paste(m_post.link());
    ASSERT_TRUE(support::waitUntil(
        [&] { return singleStack().currentMediaItem() && singleStack().state() == SingleMediaStack::LoadingState; }));
    EXPECT_EQ(singleStack().currentMediaItem()->thumbnail().toStdString(), "");

    ASSERT_TRUE(support::waitUntil([&] { return singleStack().state() == SingleMediaStack::DoneState; }));
    const QString thumbnail = singleStack().currentMediaItem()->thumbnail();
    EXPECT_TRUE(QFileInfo::exists(QUrl(thumbnail).toLocalFile())) << thumbnail.toStdString();
}

TEST_F(MainTest, anAccountLinkBecomesOneStackHoweverOftenItIsAdded)
{
    Main& main = start();
    const std::string link = "https://www.tiktok.com/@ana";
    paste(link);
    ASSERT_EQ(main.stackListViewModel()->totalStacksCount(), 1);

    main.filtersViewModel()->setUninterruptedDownload(true);
    paste(link);
    paste("@ana");
    EXPECT_EQ(main.stackListViewModel()->totalStacksCount(), 1);
}

TEST_F(MainTest, aMarkedNameIsSearchedForWithoutItsMark)
{
    m_site.change([](site::World& world) { world.hashtags.push_back({.name = "cats"}); });
    Main& main = start();
    Dravelin::ViewModel::SuggestionsList& suggestions = *main.suggestionsViewModel();

    // The mark only tells the kind of source: the service knows the hashtag and the account by their bare names.
    for (const char* typed : {"#cats", "@ana"}) {
        m_site.forgetRequests();
        main.updateSearchQuery(typed, /*changedByUser=*/true);
        ASSERT_TRUE(support::waitUntil([&] { return !suggestions.searching(); })) << typed;
        const std::vector<site::Request> sent = m_site.requests("/api/discover/");
        ASSERT_FALSE(sent.empty()) << typed;
        for (const site::Request& request : sent)
            EXPECT_EQ(request.parameter("keyWord"), std::string(typed).substr(1)) << request.target;
        EXPECT_FALSE(suggestions.suggestions().isEmpty()) << typed;
    }

    // A mark alone names nothing yet, and starts no search.
    m_site.forgetRequests();
    main.updateSearchQuery("#", /*changedByUser=*/true);
    EXPECT_FALSE(suggestions.searching());
    EXPECT_TRUE(m_site.requests("/api/discover/").empty());
}

} // namespace
