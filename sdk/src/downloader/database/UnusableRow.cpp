/*
 * Turns a row's optional key into text and logs warnings about skipped rows, without touching the
 * database itself.
 */
#include "database/UnusableRow.h"

#include <boost/uuid/uuid_io.hpp>

namespace corvane::dravelin {

void logUnusableRow(const std::string& table, const std::string& row, const std::string& reason)
{
    coreLogger("Database")
        .warning("loadDatabase: the %1% row %2% is left out and kept as it is: %3%", table, row, reason);
}

std::string rowName(const std::optional<DatabaseId>& databaseId)
{
    // An absent key must not be dereferenced, so fixed words stand in for it.
    return databaseId ? boost::uuids::to_string(*databaseId) : std::string("without key");
}

} // namespace corvane::dravelin
