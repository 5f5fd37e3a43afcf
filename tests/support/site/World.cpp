/*
 * Decides the site's answer to one request from the World alone. respond makes a Responder for the
 * request, which picks a route by host and then by path, looks up the post, account, hashtag or
 * track concerned, and has the page functions describe it. Cookies tie the routes together: the
 * log-in sets the session that user() checks, and pages set the token that media() asks for.
 * Nothing here changes the world or takes a lock, so the caller must keep the world unchanged
 * during the call.
 */
#include "World.h"

#include "Pages.h"

#include <corvane/Addresses.h>

#include <boost/algorithm/string/predicate.hpp>

namespace support::site {
namespace {

using namespace pages;
namespace addresses = corvane::addresses;

// Routes return copies of these, so a tamperer that edits an answer leaves the constants as they
// are.
const Response notFound{.status = 404, .body = "Not found"};
const Response forbidden{.status = 403, .body = "Forbidden"};
const Response serverError{.status = 500, .body = "Internal Server Error"};

/// Time for the program to act on a request or a cookie before the page has finished loading.
constexpr std::chrono::milliseconds reactionTime{200};

std::string setCookie(const std::string& pair)
{
    // The leading domain makes the browser send the cookie to the subdomains too, so that one set
    // by a page reaches the media host. Callers may append further attributes, as login does.
    return "Set-Cookie: " + pair + "; Domain=.tiktok.com; Path=/; Secure";
}

Response jsonResponse(const Json& content)
{
    return {.body = content.dump(), .contentType = "application/json"};
}

/// Every page hands out the token that the media host demands.
Response htmlResponse(std::string html)
{
    return {.body = std::move(html), .headers = {setCookie("tt_chain_token=t")}};
}

template <typename Source>
const Source* find(const std::vector<Source>& sources, std::string Source::*key, const std::string& value)
{
    // The match is exact and the first one wins. The pointer leads into the world's own vector and
    // is good only until that is edited.
    const auto found = std::ranges::find(sources, value, key);
    return found == sources.end() ? nullptr : &*found;
}

template <typename Source>
Json matching(const std::vector<Source>& sources, std::string Source::*key, const std::string& word)
{
    Json list = Json::array();
    for (const Source& source : sources) {
        // Upper and lower case count as the same and a part is enough: "ALI" finds both "alice"
        // and "alina". An empty word finds every source.
        if (boost::icontains(source.*key, word))
            list.push_back(describe(source));
    }
    return list;
}

/// Answers one request.
class Responder
{
public:
    Responder(const World& world, const Request& request) : m_world(world), m_request(request), m_path(request.path())
    {}

    Response respond() const
    {
        const std::string host = m_request.host();
        if (host == addresses::serviceWebHost)
            return m_path.starts_with("/api/") ? list() : webPage();
        if (host == addresses::serviceMobileHost)
            return search();
        if (host == addresses::serviceShortLinkHost)
            return shortLink();
        if (host == mediaHost)
            return media();
        if (host == addresses::connectivityCheckHost)
            return {.status = 204};
        // The settings document is recognised by its path alone, under any host not named above,
        // so this path has to agree with StandInSite::settingsUrl.
        return m_path == "/app/settings/pelmora.settings.json" ? settings() : notFound;
    }

private:
    const Account* account(const std::string& name) const { return find(m_world.accounts, &Account::name, name); }

    const Account* user() const
    {
        // The cookie is compared with the session of this moment, so changing World::session signs
        // out every browser that holds the old value. The result is also null if no account bears
        // the name in World::user.
        return m_request.cookie("sessionid") == m_world.session ? account(m_world.user) : nullptr;
    }

    const Post* post(const std::string& id) const
    {
        std::vector<const Posts*> lists;
        for (const auto& account : m_world.accounts)
            lists.insert(lists.end(), {&account.posts, &account.liked, &account.favorites});
        for (const auto& hashtag : m_world.hashtags)
            lists.push_back(&hashtag.posts);
        for (const auto& track : m_world.tracks)
            lists.push_back(&track.posts);
        // The first list that holds the id wins, accounts before hashtags before tracks. Posts in
        // different lists therefore need different ids unless they are meant to be the same post.
        for (const Posts* posts : lists) {
            if (const Post* found = find(*posts, &Post::id, id))
                return found;
        }
        return nullptr;
    }

    // Takes what follows the last separator: "cats" from "/tag/cats", "9" from "/music/My-Song-9".
    // Without the separator, rfind gives npos, adding 1 wraps to 0, and the whole path comes back.
    std::string after(char separator) const { return m_path.substr(m_path.rfind(separator) + 1); }

    Response webPage() const
    {
        // An empty script that arrives late: the page's script element is neither async nor
        // deferred, so the rest of the page waits for it.
        if (m_path == "/webmssdk.js")
            return {.contentType = "text/javascript", .delay = reactionTime};
        if (m_path == "/" || m_path == "/explore" || m_path == "/following")
            return htmlResponse(plainPage(universalData(user())));
        if (m_path.starts_with("/login") || m_path == "/foryou")
            return login();
        if (m_path.starts_with("/@"))
            return m_path.find("/video/") == std::string::npos ? accountPage() : postPage();
        // Both conditions matter: the name is looked up from any path's last part, and only the
        // prefix tells "/tag/cats" from another path ending in "cats".
        if (const auto* tag = find(m_world.hashtags, &Hashtag::name, after('/')); tag && m_path.starts_with("/tag/"))
            return feedPage({{"challengeInfo", describe(*tag)}}, tag->posts, "challenge", tag->name);
        if (const auto* track = find(m_world.tracks, &Track::id, after('-')); track && m_path.starts_with("/music/"))
            return feedPage({{"musicInfo", describe(*track)}}, track->posts, "music", track->id);
        return notFound;
    }

    Response login() const
    {
        // The log-in's redirect ends here, its cookies already set, so the page names the user
        // while its delay gives the program time to notice the session.
        if (m_path == "/foryou")
            return {.body = plainPage(universalData(user())), .delay = reactionTime};
        // Only the method tells the form from its submission. No name or password is read: any
        // POST below "/login" signs in World::user.
        if (m_request.method != "POST")
            return htmlResponse(plainPage(universalData(user()) + loginForm(m_world.loginFormSubmitsItself), "Log in"));
        // The cookies travel with the redirect itself, so the browser's next request, for
        // "/foryou", already carries them.
        Response response = redirectTo(webRoot + std::string("/foryou"));
        response.headers.push_back(setCookie("sessionid=" + m_world.session) + "; HttpOnly");
        response.headers.push_back(setCookie("tt-target-idc=idc"));
        return response;
    }

    Response postPage() const
    {
        // Only the id after the last slash counts; the account name in the path is not compared
        // with the post's author.
        const Post* found = post(after('/'));
        if (!found)
            return notFound;
        const Json detail{{"itemInfo", {{"itemStruct", describe(*found)}}}};
        return htmlResponse(plainPage(universalData(user(), {{"webapp.video-detail", detail}})));
    }

    Response accountPage() const
    {
        const Account* found = account(after('@'));
        return found ? feedPage({{"userInfo", describe(*found)}}, found->posts, "post", found->name) : notFound;
    }

    /// An account is described in the newer of the service's two page formats, all else in the older.
    Response feedPage(Json info, const Posts& posts, const std::string& kind, const std::string& key) const
    {
        const std::string api = "/api/" + kind + "/item_list/?source=" + key + "&";
        long offset = 0;
        if (m_world.firstPageInHtml) {
            // Puts "itemList", "cursor" and "hasMore" beside the source's own description, so the
            // HTML holds what the first list request would have returned.
            info.update(listPage(posts, 0, m_world.pageSize));
            // The script goes on after the posts already in the page: with a page size of 3, 7
            // posts give offset 3, while 3 posts give -1, as nothing is left.
            offset = posts.size() > m_world.pageSize ? m_world.pageSize : -1;
        }
        // With its first page in the HTML, an account too is described in the older format.
        const std::string data = kind == "post" && !m_world.firstPageInHtml
                                     ? universalData(user(), {{"webapp.user-detail", info}})
                                     : stateData(info) + universalData(user());
        return htmlResponse(scrollingPage(data, api, offset, m_world.transport));
    }

    const Posts* listedPosts() const
    {
        const std::string source = m_request.parameter("source");
        // A private account's posts go only to that account itself. Comparing pointers is enough,
        // since both come from the same vector.
        if (const auto* found = account(source); found && m_path == "/api/post/item_list/")
            return found->isPrivate && found != user() ? nullptr : &found->posts;
        if (const auto* tag = find(m_world.hashtags, &Hashtag::name, source);
            tag && m_path == "/api/challenge/item_list/")
            return &tag->posts;
        if (const auto* track = find(m_world.tracks, &Track::id, source); track && m_path == "/api/music/item_list/")
            return &track->posts;
        // These two requests name no source: whose posts they list depends on the session alone,
        // and without one they end in a 403.
        if (user() && m_path == "/api/favorite/item_list/")
            return &user()->liked;
        if (user() && m_path == "/api/user/collect/item_list/")
            return &user()->favorites;
        return nullptr;
    }

    Response list() const
    {
        const Posts* posts = listedPosts();
        // A request without a cursor yields an empty text, which atoi reads as 0, the start of the
        // list.
        const std::size_t offset = std::atoi(m_request.parameter("cursor").c_str());
        if (!posts)
            return forbidden;
        const auto endless = m_world.endlessLists.find(m_path);
        // An empty list is served the ordinary way, because endlessListPage may divide by the
        // number of posts.
        if (endless != m_world.endlessLists.end() && !posts->empty())
            return jsonResponse(endlessListPage(*posts, offset, m_world.pageSize, endless->second));
        return jsonResponse(listPage(*posts, offset, m_world.pageSize));
    }

    Response search() const
    {
        const std::string word = m_request.parameter("keyWord");
        if (m_path == "/api/discover/user/")
            return jsonResponse({{"userInfoList", matching(m_world.accounts, &Account::name, word)}});
        if (m_path == "/api/discover/challenge/")
            return jsonResponse({{"challengeInfoList", matching(m_world.hashtags, &Hashtag::name, word)}});
        if (m_path == "/api/discover/music/")
            return jsonResponse({{"musicInfoList", matching(m_world.tracks, &Track::title, word)}});
        return notFound;
    }

    Response shortLink() const
    {
        const Post* found = post(digits());
        return found ? redirectTo(found->link()) : notFound;
    }

    /// The first number in the path.
    std::string digits() const
    {
        constexpr char set[] = "0123456789";
        // For "/v/101.mp4" the number starts at 3 and ends before 6, giving "101". Without a
        // digit, first becomes the path's length and the result is empty.
        const std::size_t first = std::min(m_path.find_first_of(set), m_path.size());
        return m_path.substr(first, m_path.find_first_not_of(set, first) - first);
    }

    Response media() const
    {
        // The window shows avatars in suggestions and after log-in, and fetches them without any cookie.
        if (m_path.starts_with("/av/"))
            return fileResponse(m_request, pictureBytes(m_path), "image/jpeg");
        // Any token will do, but the referer must be exactly the site's root with its slash.
        if (m_request.cookie("tt_chain_token").empty() || m_request.header("referer") != webRoot + std::string("/"))
            return forbidden;
        const Post* found = post(digits());
        if (!found)
            return notFound;
        // Any other path with the post's number in it, such as its cover's, gets a picture made
        // from that path.
        if (m_path != found->videoPath())
            return fileResponse(m_request, pictureBytes(m_path), "image/jpeg");
        // Only the video itself fails; the post's cover and pictures are still served.
        return found->videoFails ? serverError : fileResponse(m_request, videoBytes(*found), "video/mp4");
    }

    Response settings() const
    {
        // This is the class of the button in loginWallPage; the two must stay alike for the
        // program to recognise that page.
        Json receiver{{"loginRequiredButtonPageKey", "Button-StyledButtonFirst"}};
        receiver["userAgents"]["default"]["operatingSystemSpecific"]["windows"] = m_world.userAgent;
        receiver["userAgents"]["countrySpecific"] = Json::array();
        return jsonResponse({{"tiktok", {{"httpreceiver", receiver}}}});
    }

    const World& m_world;
    const Request& m_request;
    std::string m_path;
};

} // namespace

Response respond(const World& world, const Request& request)
{
    // The Responder only refers to its arguments and ends with this call; the response holds its
    // own data, so it may be sent after the world has changed.
    return Responder(world, request).respond();
}

Response captchaPage()
{
    return {.body = plainPage(R"(<div id="user_verify_page_description">Verify to continue</div>)")};
}

Response loginWallPage()
{
    return {.body = plainPage(R"(<button class="Button-StyledButtonFirst">Log in</button>)")};
}

} // namespace support::site
