#pragma once

#include "World.h"

#include <nlohmann/json.hpp>

/// The HTML and JSON of the service's pages.
namespace support::site::pages {

using Json = nlohmann::json;

Json describe(const Post& post);
Json describe(const Account& account);
Json describe(const Hashtag& hashtag);
Json describe(const Track& track);

/// The page of `posts` that starts at `offset`.
Json listPage(const Posts& posts, std::size_t offset, std::size_t pageSize);
/// The page at `offset` of a list that goes on for ever in the way `kind` says.
Json endlessListPage(const Posts& posts, std::size_t offset, std::size_t pageSize, EndlessList kind);

/// The script element with the application context, which names `user` unless it is null, and the members of `scope`.
std::string universalData(const Account* user, Json scope = Json::object());

std::string stateData(const Json& state);

/// A page whose script reads the list `api` from `offset` on, a page for each scroll to the bottom.
/// A negative offset means that nothing is left to read.
std::string scrollingPage(const std::string& data, const std::string& api, long offset, Transport transport);

/// A page of `body` alone, titled `title` where one is given, as the service titles its sign-in page.
std::string plainPage(const std::string& body, const std::string& title = {});
std::string loginForm(bool submitsItself);

} // namespace support::site::pages
