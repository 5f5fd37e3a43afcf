#pragma once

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

namespace test {

using Dravelin::ViewModel::Main;
using Dravelin::ViewModel::SingleMediaStack;
namespace site = support::site;

inline site::World worldWithPost(const site::Post& post)
{
    site::World world;
    world.accounts.push_back({.name = post.author, .posts = {post}});
    return world;
}

/// The download window's view models over a real core, as the program builds them, with the onboarding done.
class MainFixture : public testing::Test
{
protected:
    MainFixture()
    {
        QSettings().setValue("Settings/ShowOnboardingScreen", false);
        m_dialogHost.reset(Mvvm::Qml::Dialog::createInstance());
        m_http.setUserAgent("Mozilla/5.0 (test)");
    }

    ~MainFixture() override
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

} // namespace test
