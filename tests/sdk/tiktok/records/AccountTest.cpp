#include <corvane/http/context/AsyncContext.h>
#include <corvane/tiktok/receiver/Account.h>
#include <corvane/tiktok/receiver/ContentSourceDescription.h>
#include <corvane/tiktok/webview/ReceiverError.h>

#include <gmock/gmock.h>

namespace corvane::tiktokreceiver {
namespace {

using testing::ElementsAre;

webengine::Cookie cookie(const std::string& name, const std::string& value)
{
    webengine::Cookie result{.text = name + "=" + value};
    result.parsed.set_name(name);
    result.parsed.set_value(value);
    return result;
}

/// The account "me", logged in.
class AccountTest : public testing::Test
{
protected:
    AccountTest()
    {
        auto storer = std::make_unique<webengine::CookiesStorer>();
        storer->addCookie(cookie("sessionid", "1"));
        m_account = Account::create(m_context, "me", "old", std::move(storer),
                                    {note("name:"), note("avatar:"), note("cookies:")});
    }

    ~AccountTest() override { m_context->stop(); }

    std::function<void(std::string)> note(std::string label)
    {
        return [this, label](const std::string& value) { m_reports.push_back(label + value); };
    }

    const std::vector<std::string>& allReports()
    {
        m_context->stop();
        return m_reports;
    }

    std::vector<std::string> m_reports;
    std::shared_ptr<AsyncContext> m_context = std::make_shared<AsyncContext>();
    std::shared_ptr<Account> m_account;
};

TEST_F(AccountTest, ReportsOnlyRealChangesAndInTheirOrder)
{
    m_account->addCookie(cookie("sessionid", "1"));
    m_account->addCookie(cookie("sid_tt", "not stored between runs"));
    m_account->addCookie(cookie("sessionid", "2"));
    const char page[] = R"({"AppContext":{"appContext":{"user":{"uniqueId":"me","avatarUri":"new"}}}})";
    EXPECT_FALSE(m_account->updateAuthoriseState({"not json", page}));

    EXPECT_THAT(allReports(), ElementsAre("cookies:sessionid=2\n", "avatar:new"));
}

TEST_F(AccountTest, APageWithoutTheUserLogsOut)
{
    EXPECT_EQ(m_account->updateAuthoriseState({"{}", "{}"}), Error::CantParseJson);
    EXPECT_EQ(m_account->updateAuthoriseState({}), Error::CantParseJson);

    EXPECT_FALSE(m_account->isLoggedIn());
    EXPECT_THAT(allReports(), ElementsAre("name:", "avatar:", "cookies:"));
}

TEST_F(AccountTest, DecidesWhichOfAUsersListsAreOpen)
{
    constexpr std::nullopt_t unknown = std::nullopt;
    const struct
    {
        tiktokutils::User user;
        std::optional<bool> posts;
        bool liked;
        bool favorites;
    } cases[] = {
        {{.uniqueId = "me"}, unknown, false, true},
        {{.uniqueId = "me", .privateAccount = true}, true, true, true},
        {{.uniqueId = "public", .privateAccount = false}, true, false, false},
        {{.uniqueId = "open", .privateAccount = false, .openFavorite = true}, true, true, false},
        {{.uniqueId = "private", .privateAccount = true, .openFavorite = true}, unknown, false, false},
        {{.uniqueId = "stranger", .privateAccount = true, .openFavorite = true, .relation = 0}, false, false, false},
        {{.uniqueId = "followed", .privateAccount = true, .relation = 1}, true, false, false},
        {{.uniqueId = "friend", .privateAccount = true, .openFavorite = true, .relation = 2}, true, true, false},
    };
    const auto access = [this](const tiktokutils::User& user, ContentSourceType type) {
        return ContentSourceDescription({.user = user}, m_account, type).isAccessible;
    };
    for (const auto& [user, posts, liked, favorites] : cases) {
        EXPECT_EQ(access(user, ContentSourceType::User), posts) << user.uniqueId;
        EXPECT_EQ(access(user, ContentSourceType::Liked), liked) << user.uniqueId;
        EXPECT_EQ(access(user, ContentSourceType::Favorites), favorites) << user.uniqueId;
    }

    m_account->resetSession();
    EXPECT_EQ(access({.uniqueId = "me"}, ContentSourceType::Favorites), false);
    EXPECT_THROW(access({}, ContentSourceType::Music), std::runtime_error);
}

} // namespace
} // namespace corvane::tiktokreceiver
