#pragma once

#include <string>

namespace measure {

/// An SQL script for the sqlite3 tool that stores `itemCount` complete video items in a library made by the
/// program, shared out equally among `subscriptionCount` accounts.
std::string libraryFillingScript(int itemCount, int subscriptionCount);

} // namespace measure
