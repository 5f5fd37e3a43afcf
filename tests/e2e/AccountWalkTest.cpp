#include "ProgramTest.h"
#include "WindowText.h"

#include <support/Desktop.h>
#include <support/Proxies.h>
#include <support/Wait.h>
#include <support/site/SampleWorld.h>

#include <corvane/Addresses.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace e2e {
namespace {

namespace fs = std::filesystem;
namespace site = support::site;
using testing::IsEmpty;

class AccountWalk : public ProgramTest, protected site::SampleWorld
{
protected:
    void startReady(const std::vector<std::string>& arguments = {})
    {
        start(PELMORA_PROGRAM, arguments);
        ASSERT_TRUE(coreLoaded());
    }

    /// Waits until the preferences show, which take the keys from then on. Their heading is read as the word
    /// "Preferences" alone, which the menu entry that opens them is not: it ends in an ellipsis.
    [[nodiscard]] bool preferencesShown() const
    {
        return support::waitUntil([&] {
            return std::ranges::any_of(windowWords(m_window),
                                       [](const auto& word) { return word.first == "Preferences"; });
        });
    }

    /// Closes the preferences with Escape, as the user does, and waits until they have gone from the window. A sign-in
    /// window on its way out would take the key, and cover the words, in the main window's place: it goes first.
    [[nodiscard]] bool closePreferences()
    {
        if (!support::waitUntil([] { return support::shownWindow("^Authorization$").empty(); }))
            return false;
        support::activateWindow(m_window);
        key("Escape");
        return waitForWordsGone(m_window, {"Authorization", "Preferences"});
    }

    /// Whether the program has reported the end of a run that read the list ("Liked" or "Favorites"). Until then
    /// closing the window asks first.
    bool finished(const std::string& list) const
    {
        return m_program->output().find("ea=" + list + "ReceivingFinish") != std::string::npos;
    }

    /// Whether the program has taken the session that the sign-in gave: from then on it offers the user's own lists.
    bool loggedIn() const { return m_program->output().find("[Login] Authorization success") != std::string::npos; }

    /// Whether the sign-in window has opened the site's log-in page.
    bool loggingIn() const { return m_program->output().find("Logging in at") != std::string::npos; }

    /// Whether the program has reported that it added the user's own list of this kind.
    bool added(const std::string& list) const
    {
        return m_program->output().find("ea=Add&el=type%20user%20%7C%20settings%20true%20%7C%20content-type%20" +
                                        list) != std::string::npos;
    }

    /// The text of every file below the home folder, but the secret store's, that holds `secret`.
    static std::vector<fs::path> filesHolding(const std::string& secret)
    {
        std::vector<fs::path> found;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(home())) {
            if (!entry.is_regular_file() || entry.path().parent_path().filename() == "secrets")
                continue;
            std::ifstream file(entry.path(), std::ios::binary);
            const std::string text{std::istreambuf_iterator<char>(file), {}};
            if (text.find(secret) != std::string::npos)
                found.push_back(entry.path());
        }
        return found;
    }

    /// Settings under which the program starts without its onboarding, and starts a list at once instead of
    /// keeping minutes of distance from the log-in: the highest intensity.
    static void skipOnboardingAtHighIntensity()
    {
        skipOnboarding();
        std::ofstream(home() / ".config/pelmora/Pelmora.conf", std::ios::app) << "interactionIntensity=2\n";
    }
};

TEST_F(AccountWalk, aUserLogsInSavesTheirLikedAndFavouritePostsKeepsTheSessionOverARestartAndLogsOut)
{
    skipOnboardingAtHighIntensity();
    startReady();

    // Logged out, "My Liked Posts" shows the account page, whose "Log In" button has the focus. The site's form
    // submits itself in the web view.
    choose(Menu::Download, 3);
    ASSERT_TRUE(preferencesShown()) << "My Liked Posts did not open the account page";
    key("Return");
    ASSERT_TRUE(support::waitUntil([&] { return loggingIn(); }));
    ASSERT_TRUE(support::waitUntil([&] { return !storedSession().empty(); }));
    ASSERT_TRUE(support::waitUntil([&] { return loggedIn(); }));
    EXPECT_THAT(storedSession(), testing::HasSubstr(site::World().session));

    ASSERT_TRUE(closePreferences());
    choose(Menu::Download, 3);
    ASSERT_TRUE(support::waitUntil([&] { return added("liked"); }));
    choose(Menu::Download, 4);
    ASSERT_TRUE(support::waitUntil([&] { return added("favorites"); }));
    const site::FileSet lists = [&] {
        site::FileSet files = site::savedFiles(m_me.liked, "me/Liked");
        files.merge(site::savedFiles(m_me.favorites, "me/Favorites"));
        return files;
    }();
    EXPECT_TRUE(support::waitUntil([&] { return site::missingFiles(outputFolder(), lists).empty(); }))
        << testing::PrintToString(site::missingFiles(outputFolder(), lists));
    // The favourites were added last.
    ASSERT_TRUE(support::waitUntil([&] { return finished("Favorites"); }));

    // Only the stored session can fetch the post liked while the program was closed.
    close();
    const site::Post liked{.id = "309", .author = "bob", .createTime = 1800000000};
    m_site.change([&](site::World& world) { world.accounts[1].liked.insert(world.accounts[1].liked.begin(), liked); });
    startReady();
    key("F5");
    EXPECT_TRUE(
        support::waitUntil([&] { return site::missingFiles(outputFolder(), liked.savedFiles("me/Liked")).empty(); }));
    ASSERT_TRUE(support::waitUntil([&] { return finished("Favorites"); }));

    // "Log Out..." asks first; Return confirms.
    choose(Menu::Tools, 2);
    ASSERT_TRUE(waitForWord(m_window, "sure")) << "Log Out asked nothing";
    key("Return");
    EXPECT_TRUE(support::waitUntil([&] { return storedSession().empty(); }));
    close();
    EXPECT_THAT(filesHolding(site::World().session), IsEmpty());
    EXPECT_THAT(m_program->output() + m_program->errors(), testing::Not(testing::HasSubstr(site::World().session)));
}

TEST_F(AccountWalk, aProxyWithAPasswordSetOnTheSettingsPageCarriesEveryRequestToTheService)
{
    // The proxy reaches the site from an address of its own.
    const support::ProxyLogin login{.user = "walker", .password = "pass.word-9"};
    const support::Tinyproxy proxy(login, "127.0.0.2");
    skipOnboardingAtHighIntensity();
    // A build without the maker's domain checks for updates only with a feed named.
    const std::vector<std::string> updateFeed{
        "--appcast", std::string("https://") + corvane::addresses::makerDownloadHost + "/app/appcast/pelmora.xml"};
    startReady(updateFeed);

    // Tools, "Preferences...", its third page, which opens with the keyboard on its first control, the type, and
    // the fields after it; Return applies them. The host is spelled as a user may type it, which the web engine does
    // not match with the proxy's password by itself.
    choose(Menu::Tools, 3);
    ASSERT_TRUE(preferencesShown());
    key("ctrl+Tab");
    key("ctrl+Tab");
    for (const std::string& field :
         {std::string("LocalHost"), std::to_string(proxy.port()), login.user, login.password}) {
        key("Tab");
        type(field);
    }
    key("Return");
    ASSERT_TRUE(closePreferences());
    m_site.forgetRequests();

    // The log-in page, the lists' hidden page and every file.
    choose(Menu::Tools, 2);
    ASSERT_TRUE(support::waitUntil([&] { return loggingIn(); }));
    ASSERT_TRUE(support::waitUntil([&] { return !storedSession().empty(); }));
    ASSERT_TRUE(support::waitUntil([&] { return loggedIn(); }));
    choose(Menu::Download, 3);
    ASSERT_TRUE(support::waitUntil([&] { return added("liked"); }));
    const site::FileSet liked = site::savedFiles(m_me.liked, "me/Liked");
    EXPECT_TRUE(support::waitUntil([&] { return site::missingFiles(outputFolder(), liked).empty(); }))
        << testing::PrintToString(site::missingFiles(outputFolder(), liked));
    ASSERT_TRUE(support::waitUntil([&] { return finished("Liked"); }));
    EXPECT_FALSE(m_site.requests("/login").empty());
    // A check for an update, asked for now, goes through the proxy that was set since the start too. (The first one
    // of its own, some seconds after the start, may come before the proxy on a loaded machine.) "Check for Updates"
    // is greyed while that one runs, so the user asks once it has been answered, which its failure in the log tells:
    // the site has no feed, which the program says in a message to the user's check; Escape closes it.
    const std::string feedFailed = "Request to '" + updateFeed[1] + "' failed";
    ASSERT_TRUE(support::waitUntil([&] { return m_program->errors().find(feedFailed) != std::string::npos; }))
        << "the start's own check for an update never ended";
    const std::size_t checks = m_site.requests("/appcast/").size();
    choose(Menu::Tools, 4);
    EXPECT_TRUE(support::waitUntil([&] { return m_site.requests("/appcast/").size() > checks; }));
    const std::string answer = support::messageInFront(m_window);
    ASSERT_FALSE(answer.empty()) << "the check for an update told nothing";
    support::pressKeys(answer, {"Escape"});
    ASSERT_TRUE(support::waitUntil([&] { return support::frontWindow(m_window) == m_window; }));

    // After a restart the proxy comes back from the settings and the secret store, and carries the requests of the
    // start, such as the check for an update, which the site also stands in for.
    const std::size_t checksBefore = m_site.requests("/appcast/").size();
    close();
    EXPECT_EQ(storedSecret("Proxy%2FproxyPassword"), login.password);
    startReady(updateFeed);
    EXPECT_TRUE(support::waitUntil([&] { return m_site.requests("/appcast/").size() > checksBefore; }));
    // The reachability check of the start, too.
    const auto probed = [&] {
        return std::ranges::any_of(m_site.requests("www.tiktok.com/"),
                                   [](const site::Request& request) { return request.method == "HEAD"; });
    };
    EXPECT_TRUE(support::waitUntil(probed));
    std::vector<std::string> direct;
    for (const site::Request& request : m_site.requests()) {
        if (request.client != "127.0.0.2")
            direct.push_back(request.method + " " + request.host() + request.target);
    }
    EXPECT_THAT(direct, IsEmpty());
    close();
    EXPECT_THAT(filesHolding(login.password), IsEmpty());
    EXPECT_THAT(m_program->output() + m_program->errors(), testing::Not(testing::HasSubstr(login.password)));
}

} // namespace
} // namespace e2e
