#include <Dravelin/main/Main.h>
#include <Dravelin/search/SearchFilters.h>
#include <Dravelin/search/SuggestionsList.h>
#include <Dravelin/settings/Settings.h>
#include <Dravelin/stacks/MediaStackListViewModel.h>
#include <Mvvm/Dialog.h>
#include <corvane/downloader/ApplicationContext.h>
#include <corvane/http/context/HttpApplicationContext.h>
#include <corvane/http/requests/HttpRequestsPool.h>
#include <support/Wait.h>
#include <support/site/StandInSite.h>

#include <QSettings>

#include <boost/asio/thread_pool.hpp>

namespace {

using Dravelin::ViewModel::Main;
using Dravelin::ViewModel::SingleMediaStack;
namespace site = support::site;

site::World worldWithPost(const site::Post& post)
{
    site::World world;
    world.accounts.push_back({.name = post.author, .posts = {post}});
    return world;
}

/// The download window's view models over a real core, as the program builds them, with the onboarding done.
class MainTest : public testing::Test
{
protected:
    MainTest()
    {
        QSettings().setValue("Settings/ShowOnboardingScreen", false);
        m_dialogHost.reset(Mvvm::Qml::Dialog::createInstance());
        m_http.setUserAgent("Mozilla/5.0 (test)");
    }

    ~MainTest() override
    {
        m_main.reset();
        m_requests->stop();
        m_pool.stop();
        m_pool.join();
    }

    Main& start()
    {
        m_main = std::make_unique<Main>(m_http.settings(), AppUtils::MainServices{.requestsPool = m_requests},
                                        QString(), QString());
        m_main->initialize();
        EXPECT_TRUE(support::waitUntil([&] { return !m_main->loading(); })) << "the core never loaded";
        EXPECT_EQ(m_main->state(), Main::DoneState);
        return *m_main;
    }

    SingleMediaStack& singleStack() { return *m_main->stackListViewModel()->singleMediaStackViewModel(); }

    std::filesystem::path outputFolder() const { return m_main->settingsViewModel()->outputFolder().toStdString(); }

    /// As the window does it: the text is pasted into the query field, and Download pressed. For a typed name the
    /// user waits for the suggestions and follows "Continue with" the name.
    void paste(const std::string& text)
    {
        m_main->updateSearchQuery(QString::fromStdString(text), /*changedByUser=*/true);
        Dravelin::ViewModel::SuggestionsList& suggestions = *m_main->suggestionsViewModel();
        ASSERT_TRUE(support::waitUntil([&] { return !suggestions.searching(); }));
        if (!m_main->downloadAvailable())
            suggestions.setCurrentQuerySelected(true);
        ASSERT_TRUE(m_main->downloadAvailable()) << text;
        m_main->startDownload();
    }

    site::Post m_post{.id = "7001", .author = "ana", .createTime = 1700000000, .description = "a \"quoted\" clip"};
    site::StandInSite m_site{worldWithPost(m_post)};
    boost::asio::thread_pool m_pool{1};
    corvane::http::HttpApplicationContext m_http{m_pool.get_executor()};
    std::shared_ptr<corvane::http::HttpRequestsPool> m_requests = corvane::http::HttpRequestsPool::create(m_http, 20);
    std::unique_ptr<Mvvm::Qml::Dialog> m_dialogHost;
    std::unique_ptr<Main> m_main;
};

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

} // namespace
