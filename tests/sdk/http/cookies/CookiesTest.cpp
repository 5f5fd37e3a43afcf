/*
 * Checks cookies from header text to the request that sends them. The parser fills a cookie from a
 * Set-Cookie value and the host and path of the request, the store keeps it, and find selects by
 * host, path and security. Parsing fails as a whole and leaves its output alone, whereas an
 * unusable expiry attribute is merely ignored. Expiry is judged by a clock that a cookie can be
 * given.
 */
#include <corvane/http/cookies/CookieStore.h>
#include <corvane/http/cookies/ParseSetCookie.h>

#include <gmock/gmock.h>

using namespace corvane::http;
using namespace std::chrono_literals;
using namespace testing;

namespace {

cookie parse(std::string_view text, std::string_view host = "a.b.c")
{
    // The last argument tells the parser that the connection is secure; with false it refuses a
    // Secure cookie. A failed parse is reported, yet the cookie is still returned.
    cookie result;
    EXPECT_TRUE(parse_set_cookie(result, text, host, "/", true)) << text;
    return result;
}

/// What a request would carry.
std::string sent(const cookie_store& store, std::string_view host, std::string_view path = "/", bool secure = true)
{
    std::string text;
    // Joins in the order find gives, so the expected strings check order as well as selection.
    for (const cookie& item : store.find(host, path, secure))
        text += item.name() + '=' + item.value() + ';';
    return text;
}

TEST(Cookie, KeepsToItsSizeLimit)
{
    cookie item;
    item.set_domain(".A.b.");
    EXPECT_EQ(item.domain(), "a.b.");
    EXPECT_EQ(item.reversed_domain(), "b.a");
    // The 7 left free match the 4 characters of "a.b." plus the 3 of "b.a", so one more character
    // for the name overflows.
    item.set_value(std::string(cookie::max_size - 7, 'v'));
    EXPECT_THROW(item.set_name("n"), std::overflow_error);
    // The replaced domain must be discounted first, or a new one of equal length would not fit.
    EXPECT_NO_THROW(item.set_domain("c.d."));
    // A clock that holds no function is refused on construction.
    EXPECT_THROW(cookie{utc_clock()}, std::invalid_argument);
}

TEST(SetCookie, ReadsThePairAndItsAttributes)
{
    // Attribute names match in any case, spaces and quotes around the value go, and the pair
    // splits at its first "=". Of two SameSite attributes the first one counts.
    const cookie full = parse(R"( id = "x=y" ; DOMAIN=.B.C; path=/p; sEcure ; HttpOnly; SameSite=Lax; SameSite=None)");
    EXPECT_EQ(std::tie(full.name(), full.value(), full.domain(), full.path()), std::tuple("id", "x=y", "b.c", "/p"));
    EXPECT_TRUE(full.secure() && full.http_only() && !full.host_only() && !full.has_expires());
    EXPECT_EQ(full.same_site(), same_site_policy::lax);

    const cookie bare = parse("id=1;");
    EXPECT_EQ(std::tie(bare.domain(), bare.path()), std::tuple("a.b.c", "/"));
    EXPECT_TRUE(bare.host_only() && bare.secure());
    // Secure written with a value does not set the flag.
    EXPECT_FALSE(parse("id=1; Secure=1").secure());
    EXPECT_TRUE(parse("id=1" + std::string(40, ';') + "HttpOnly").http_only());
}

TEST(SetCookie, ReadsTheExpiry)
{
    for (const std::string date : {"Wed, 21 Oct 2026 07:28:09 GMT", "Wed, 21-Oct-2026 07:28:09 GMT"})
        EXPECT_EQ(parse("a=1; expires=" + date + "; Expires=soon").expires(),
                  std::chrono::sys_days(2026y / 10 / 21) + 7h + 28min + 9s);
    // An impossible day, an unknown month and a Max-Age without leading digits each leave the
    // cookie without an expiry.
    for (const std::string attribute :
         {"Expires=Mon, 30 Feb 2026 00:00:00 GMT", "Expires=Mon, 01 Foo 2026 00:00:00 GMT", "Max-Age=x1", "Max-Age="})
        EXPECT_FALSE(parse("a=1; " + attribute).has_expires()) << attribute;

    const utc_time before = utc_now();
    // Max-Age wins over Expires even when it comes first, and the digits count up to the first
    // other character, so "60s" means 60.
    const utc_time expiry = parse("a=1; Max-Age=60s; Expires=Thu, 01 Jan 1970 00:00:00 GMT").expires();
    EXPECT_TRUE(expiry >= before + 60s && expiry <= utc_now() + 60s);
    EXPECT_TRUE(parse("a=1; Max-Age=0").is_expired());
    EXPECT_TRUE(parse("a=1; Max-Age=-5").is_expired());
    // A number too large for an integer must end up far in the future instead of wrapping into the
    // past.
    EXPECT_GT(parse("a=1; Max-Age=99999999999999999999").expires(), before + std::chrono::years(1000));
}

TEST(SetCookie, RefusesWithoutTouchingTheResult)
{
    const std::string oversized = "a=" + std::string(cookie::max_size, 'v');
    // "evilb.c" ends in "b.c" but not at a dot, so that domain is refused, as is "x.evilb.c",
    // which lies below the host.
    for (const char* text : {"", ";", "a; b=1", " =1", "__Host-a=1", "a=1; Secure", "a=1; Domain=b.c", "a=1; Domain=c",
                             "a=1; Domain=.", "a=1; Domain=x.evilb.c", oversized.c_str()}) {
        cookie result = parse("kept=1");
        EXPECT_FALSE(parse_set_cookie(result, text, "evilb.c", "/", false)) << text;
        EXPECT_EQ(result.name(), "kept");
    }
    EXPECT_EQ(parse("a=1; Domain=.b.c", ".b.c").domain(), "b.c");
    // A single-label domain is accepted when it equals the host, although "c" was refused above.
    EXPECT_EQ(parse("a=1; Domain=localhost", "localhost").domain(), "localhost");
}

TEST(CookieStore, SelectsByHostPathAndSecurity)
{
    cookie_store store;
    store.insert(parse("wide=1; Domain=B.C"));
    store.insert(parse("own=1; HttpOnly", "b.c"));
    store.insert(parse("sub=1; Path=/a; Secure"));

    // The cookie of the more specific domain comes first, though it was inserted last.
    EXPECT_EQ(sent(store, "A.b.c", "/a/x"), "sub=1;wide=1;");
    EXPECT_EQ(sent(store, "a.b.c", "/a/x", false), "wide=1;");
    EXPECT_EQ(sent(store, "a.b.c", ""), "wide=1;");
    EXPECT_EQ(sent(store, "b.c"), "wide=1;own=1;");
    EXPECT_EQ(sent(store, "1.2.3.4.5.6.7.8.9.b.c"), "wide=1;");
    // "ab.c" shares just the ending of "b.c", and the last host is 252 + 4 = 256 characters long.
    for (const std::string& host : std::vector<std::string>{"", "c", "ab.c", "b.c.d", std::string(252, 'x') + ".b.c"})
        EXPECT_EQ(sent(store, host), "") << host;

    store.clear();
    EXPECT_EQ(sent(store, "b.c"), "");
}

TEST(CookieStore, ReplacesDeletesAndExpires)
{
    cookie_store store;
    // The key includes the path, so "a=p" survives beside "a=2". The latter replaces "a=1" and
    // moves to the end, and Max-Age=0 deletes "c".
    for (const char* text : {"a=1", "b=1", "c=1", "a=p; Path=/p", "a=2", "c=; Max-Age=0"})
        store.insert(parse(text));
    EXPECT_EQ(sent(store, "a.b.c", "/p"), "b=1;a=p;a=2;");

    utc_time now;
    // The clock reads the local variable by reference, so moving it also ages the copy in the
    // store.
    cookie brief([&] { return now; });
    brief.set_name("brief");
    brief.set_domain("h");
    brief.set_expires(now + 1s);
    brief.set_has_expires(true);
    store.insert(brief);
    EXPECT_EQ(sent(store, "h"), "brief=;");
    // Brings the time exactly to the expiry, the first moment at which the cookie is no longer
    // sent.
    now += 1s;
    EXPECT_EQ(sent(store, "h"), "");
}

} // namespace
