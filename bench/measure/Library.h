#pragma once

#include <string>

namespace measure {

/// An SQL script for the sqlite3 tool that stores `itemCount` complete video items in a library made by the
/// program, shared out equally among `subscriptionCount` accounts. The accounts were added and last updated on dates
/// spread over years in no order of theirs, as a library gathered over time has them, so that a sort by either date
/// orders them by it and not by the titles of ties.
std::string libraryFillingScript(int itemCount, int subscriptionCount);

} // namespace measure
