/*
 * Builds, as text and JSON, what the site's routes send back, without handling requests or
 * connections itself. The describe overloads turn stored posts, accounts, hashtags and tracks into
 * the service's records, and listPage gathers posts into one page of a list. Such JSON goes out as
 * an answer of its own or inside a script element of scrollingPage, whose script then asks for
 * further pages. The functions keep no state between calls: the browser's script holds the cursor
 * and sends it with each list request.
 */
#include "Pages.h"

namespace support::site::pages {
namespace {

// The program injects its hooks when the page asks for webmssdk.js, but asynchronously. The real page is slow
// enough for them to be in place before its first list request; this one waits, for a while, until they are.
constexpr char listScript[] = R"js(
let busy = false, generation = 0;

function get(url) {
    if (!useXhr)
        return fetch(url).then(response => response.text());
    return new Promise(resolve => {
        const request = new XMLHttpRequest();
        request.onloadend = () => resolve(request.responseText);
        request.open("GET", url);
        request.send();
    });
}

async function loadMore() {
    if (busy || cursor === null)
        return;
    busy = true;
    const asked = generation;
    let next = cursor;
    try {
        const page = JSON.parse(await get(api + "cursor=" + cursor));
        next = page.hasMore ? page.cursor : null;
        if (asked === generation)
            document.getElementById("list").insertAdjacentHTML("beforeend", '<div style="height:3000px"></div>');
    } catch (error) {
        // The next scroll asks again.
    }
    if (asked === generation) {
        cursor = next;
        busy = false;
    }
}

function showTab(path) {
    ++generation;
    [api, cursor, busy] = [path + "?", "0", false];
    document.getElementById("list").replaceChildren();
    window.scrollTo(0, 0);
    loadMore();
}

function start(triesLeft) {
    if (!window.__feedResponsesArray || String(window.fetch).includes("[native code]")) {
        if (triesLeft > 0)
            return setTimeout(start, 20, triesLeft - 1);
    }
    if (cursor === "0" && generation === 0)
        loadMore();
}

window.addEventListener("load", () => start(250));
window.addEventListener("scroll", () => {
    if (window.scrollY + window.innerHeight >= document.documentElement.scrollHeight - 100)
        loadMore();
});
)js";

// The tall block keeps the bottom out of view in a window less than 3000 pixels high, so further
// pages wait for scrolling. A click on a tab starts its list at once from cursor "0", and a page
// still on its way for the previous list is dropped because its generation no longer matches.
constexpr char tabsAndList[] = R"html(
<p data-e2e="liked-tab" onclick="showTab('/api/favorite/item_list/')">Liked</p>
<p class="PFavorite" onclick="showTab('/api/user/collect/item_list/')">Favorites</p>
<div style="height:3000px"></div><div id="list"></div>
)html";

std::string mediaUrl(const std::string& path)
{
    return std::string("https://") + mediaHost + path;
}

Json format(const std::string& path, int width, int height)
{
    // The bit rate is simply the width, so a choice by either ranks the formats alike: 360, 720,
    // 1080.
    return {{"Bitrate", width}, {"PlayAddr", {{"Width", width}, {"Height", height}, {"UrlList", {mediaUrl(path)}}}}};
}

// Only the largest format that is not "dash" can be fetched, so choosing another one fails the download.
Json describeVideo(const Post& post)
{
    // At 1080 wide this beats the real 720 format for a reader that ignores "Format". Its address
    // leads to no video: media() takes the 4 of ".mp4" for the post's id and answers 404 unless
    // there is a post 4.
    Json dash = format("/unused/dash.mp4", 1080, 1920);
    dash["Format"] = "dash";
    return {{"playAddr", mediaUrl("/unused/default.mp4")},
            {"cover", mediaUrl(post.coverPath())},
            {"bitrateInfo", {format("/unused/small.mp4", 360, 640), dash, format(post.videoPath(), 720, 1280)}}};
}

Json stats(const Posts& posts)
{
    return {{"videoCount", posts.size()}};
}

std::string jsonScript(const std::string& id, const Json& content)
{
    return "<script id=\"" + id + "\" type=\"application/json\">" + content.dump() + "</script>";
}

} // namespace

Json describe(const Post& post)
{
    Json item{{"id", post.id},
              {"desc", post.description},
              {"createTime", post.createTime},
              {"author", {{"uniqueId", post.author}}}};
    if (post.photoCount == 0)
        item["video"] = describeVideo(post);
    // A post carries either pictures or a video: with photoCount 2 it gets two images and no
    // "video" member, with 0 no "imagePost" at all.
    for (int index = 0; index < post.photoCount; ++index)
        item["imagePost"]["images"].push_back({{"imageURL", {{"urlList", {mediaUrl(post.photoPath(index))}}}}});
    // Overrides come last so that they can replace or remove whatever was built above. A value is
    // JSON text, so a string needs its own quotes, an empty text removes the member, and malformed
    // text makes parse throw.
    for (const auto& [member, value] : post.recordOverrides) {
        if (value.empty())
            item.erase(member);
        else
            item[member] = Json::parse(value);
    }
    return item;
}

Json describe(const Account& account)
{
    // The id is the same for a name throughout one run, but another standard library may give a
    // different one, so a test should not spell it out. Routes find accounts by name instead.
    const Json user{{"id", std::to_string(std::hash<std::string>()(account.name) % 1'000'000)},
                    {"uniqueId", account.name},
                    {"nickname", account.name},
                    {"privateAccount", account.isPrivate},
                    {"relation", 0},
                    {"avatarLarger", mediaUrl(account.avatarPath("l"))},
                    {"avatarThumb", mediaUrl(account.avatarPath("t"))}};
    return {{"user", user}, {"stats", stats(account.posts)}};
}

Json describe(const Hashtag& hashtag)
{
    const std::string id = std::to_string(std::hash<std::string>()(hashtag.name) % 1'000'000);
    return {{"challenge", {{"id", id}, {"title", hashtag.name}}}, {"stats", stats(hashtag.posts)}};
}

Json describe(const Track& track)
{
    return {{"music", {{"id", track.id}, {"title", track.title}}}, {"stats", stats(track.posts)}};
}

Json listPage(const Posts& posts, std::size_t offset, std::size_t pageSize)
{
    // The cursor is the offset of the next page, even past the end: with 7 posts and a page size
    // of 3, offset 6 gives one post, cursor "9" and no more to come. An offset beyond the posts
    // gives an empty array.
    const std::size_t end = offset + pageSize;
    Json items = Json::array();
    for (std::size_t i = offset; i < std::min(end, posts.size()); ++i)
        items.push_back(describe(posts[i]));
    return {{"itemList", items}, {"cursor", std::to_string(end)}, {"hasMore", end < posts.size()}};
}

Json endlessListPage(const Posts& posts, std::size_t offset, std::size_t pageSize, EndlessList kind)
{
    const std::size_t next = offset + pageSize;
    // With 7 posts, offset 9 becomes 2 and brings the posts at 2, 3 and 4 again. The remainder
    // needs at least one post, which the caller has to ensure.
    Json page = listPage(posts, kind == EndlessList::PostsComeAgain ? offset % posts.size() : offset, pageSize);
    page["hasMore"] = true;
    // The cursor is set anew from the offset asked for, since listPage may have counted from the
    // wrapped one: in the example it must be "12", not "5".
    if (kind == EndlessList::CursorComesRound && next >= posts.size())
        page["cursor"] = "0";
    else
        page["cursor"] = std::to_string(next);
    return page;
}

std::string universalData(const Account* user, Json scope)
{
    Json& context = scope["webapp.app-context"] = {{"region", "US"}};
    // The context refers into scope, so the user added here is part of what is written out below.
    // Without this member the page is that of a signed-out visitor.
    if (user)
        context["user"] = {{"uniqueId", user->name},
                           {"avatarUri", {user->signedInAvatar.value_or(mediaUrl(user->avatarPath("t")))}}};
    return jsonScript("__UNIVERSAL_DATA_FOR_REHYDRATION__", {{"__DEFAULT_SCOPE__", scope}});
}

std::string stateData(const Json& state)
{
    return jsonScript("SIGI_STATE", state);
}

std::string scrollingPage(const std::string& data, const std::string& api, long offset, Transport transport)
{
    // The script compares the cursor with the text "0" and stops at null, so the number is written
    // as a string and a negative offset as null.
    const Json cursor = offset < 0 ? Json() : Json(std::to_string(offset));
    const std::string variables = "let api = " + Json(api).dump() + ", cursor = " + cursor.dump() +
                                  ", useXhr = " + Json(transport == Transport::XmlHttpRequest).dump() + ";";
    // The variables must come before the script that uses them. The script adds "cursor=" straight
    // to api, which therefore has to end in "?" or "&". It loads a list by itself only from cursor
    // "0"; from "3", say, it waits for a scroll.
    return plainPage(R"(<script src="/webmssdk.js"></script>)" + data + tabsAndList + "<script>" + variables +
                     listScript + "</script>");
}

std::string plainPage(const std::string& body, const std::string& title)
{
    const std::string head = title.empty() ? std::string() : "<title>" + title + "</title>";
    // The empty icon keeps the browser from asking for a favicon, which would show up among the
    // recorded requests.
    return R"(<!DOCTYPE html><html><head><link rel="icon" href="data:,">)" + head + "</head><body>" + body +
           "</body></html>";
}

std::string loginForm(bool submitsItself)
{
    const std::string form =
        R"(<h1>Log in</h1><form method="post" action="/login/submit"><button autofocus>Log in</button></form>)";
    // The timer lets the load handler return before the form is sent.
    return submitsItself ? form + "<script>onload = () => setTimeout(() => document.forms[0].submit())</script>" : form;
}

} // namespace support::site::pages
