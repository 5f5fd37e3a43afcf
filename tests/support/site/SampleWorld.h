#pragma once

#include "StandInSite.h"

namespace support::site {

/// The stand-in site with the sources that the receiver and core tests read: the account alice, the signed-in user
/// me with liked and favourite posts of bob's, the hashtag cats and the track "My Song". A fixture derives from it.
class SampleWorld
{
protected:
    const Account m_alice{.name = "alice", .posts = makePosts("alice", 7)};
    const Account m_me{.name = "me",
                       .posts = makePosts("me", 1, 201),
                       .liked = makePosts("bob", 4, 301),
                       .favorites = makePosts("bob", 5, 401)};
    const Hashtag m_cats{"cats", makePosts("carol", 4, 501)};
    const Track m_song{"9", "My Song", makePosts("dave", 6, 601)};
    StandInSite m_site{{.accounts = {m_alice, m_me}, .hashtags = {m_cats}, .tracks = {m_song}}};
};

} // namespace support::site
