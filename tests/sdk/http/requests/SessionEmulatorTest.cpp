#include <corvane/http/requests/HttpSessionEmulatorCookiesExt.h>

using namespace corvane::http;

namespace {

class SessionEmulatorTest : public testing::Test
{
protected:
    const std::shared_ptr<HttpSessionEmulator> emulator = HttpSessionEmulatorCookiesExt::create(cookie_store());
};

TEST_F(SessionEmulatorTest, SendsEachCookieOnlyWhereItBelongs)
{
    emulator->processResponse("https://one.test/", {{"SET-cookie", "wide=1; Domain=one.test"},
                                                    {"Set-Cookie", "safe=2; Secure"},
                                                    {"Set-Cookie", "foreign=3; Domain=two.test"},
                                                    {"Set-Cookie2", "other=4"}});
    const std::pair<std::string, HttpCookies> cases[] = {
        {"https://one.test/a", {{"wide", "1"}, {"safe", "2"}}},
        {"http://one.test", {{"wide", "1"}}},
        {"HTTPS://one.test/", {{"wide", "1"}}},
        {"https://a.b.c.d.e.f.g.h.one.test/", {{"wide", "1"}}},
        {"https://two.test/", {}},
        {"https://" + std::string(300, 'a') + "/", {}},
        {"no url", {}},
    };
    for (const auto& [url, cookies] : cases)
        EXPECT_EQ(emulator->requestCookies(url), cookies) << url;
    EXPECT_EQ(EmulatorPrepareRequest(emulator, "http://one.test/", {{"cookie", "own=0"}}),
              (HttpHeaders{{"cookie", "own=0; wide=1"}}));
}

TEST_F(SessionEmulatorTest, AnEmptyValueRemovesTheNameAndACloneIsASnapshot)
{
    cookie item;
    item.set_name("a");
    item.set_path("/");
    EXPECT_FALSE(emulator->addCookie(item));
    item.set_domain("one.test");
    EXPECT_TRUE(emulator->addCookie(item));

    const auto snapshot = emulator->clone();
    emulator->clearCookies();
    EXPECT_TRUE(emulator->cookies("http://one.test/").empty());

    HttpSimpleRequest request{.url = "http://one.test/", .cookies = {{"a", "1"}, {"b", "2"}}};
    snapshot->addRequestCookies(request);
    EXPECT_EQ(request.cookies, (HttpCookies{{"b", "2"}}));
}

TEST_F(SessionEmulatorTest, ServesSeveralThreadsAtOnce)
{
    constexpr std::size_t count = 300;
    const auto use = [this](const std::string& prefix) {
        for (std::size_t number = 0; number < count; ++number) {
            emulator->processRedirect("http://one.test/", {{"Set-Cookie", prefix + std::to_string(number) + "=1"}});
            emulator->clone();
            emulator->requestCookies("http://one.test/");
        }
    };
    std::thread other(use, "a");
    use("b");
    other.join();
    EXPECT_EQ(emulator->cookies("http://one.test/").size(), 2 * count);
}

} // namespace
