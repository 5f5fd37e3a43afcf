#pragma once

#include "Content.h"
#include "Http.h"

namespace support::site {

/// How a page's script asks for its lists.
enum class Transport
{
    Fetch,
    XmlHttpRequest,
};

/// How a list can go on for ever, saying on every page that more follow, as the service's lists sometimes do.
enum class EndlessList
{
    /// After the last page the cursor comes round to the start: 3, 6, 0, 3, 6, 0 …
    CursorComesRound,
    /// The cursor runs on, and the pages after the last bring earlier posts again.
    PostsComeAgain,
    /// The cursor runs on, and the pages after the last bring no posts.
    EmptyPages,
};

/// Everything that decides the site's answers.
struct World
{
    std::vector<Account> accounts;
    std::vector<Hashtag> hashtags;
    std::vector<Track> tracks;

    /// The name of the account, among `accounts`, that the log-in form signs in.
    std::string user = "me";
    /// The value of the "sessionid" cookie that the form sets and the site accepts. Change it to expire a session.
    std::string session = "s1-secret-session";
    bool loginFormSubmitsItself = true;

    std::size_t pageSize = 3;
    /// Lists that never end, by the path of their list requests, such as "/api/post/item_list/".
    std::map<std::string, EndlessList> endlessLists;
    Transport transport = Transport::Fetch;
    /// A feed's first page comes inside the HTML, and the script starts at the second.
    bool firstPageInHtml = false;
    /// The user agent that the maker's settings document hands out.
    std::string userAgent = "Mozilla/5.0 (stand-in)";
};

/// The site's own answer to a request.
Response respond(const World& world, const Request& request);

/// Pages that the service shows in place of the one asked for.
Response captchaPage();
Response loginWallPage();

} // namespace support::site
