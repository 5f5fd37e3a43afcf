#pragma once

#include "CoreSupport.h"
#include "database/DatabaseEntries.h"

namespace corvane::dravelin {

// A stored row that the core cannot use stays in the file as it is, so that a later version may still read it, and
// the rest of the library loads without it: one bad row must not lock the user out of all the others.

/// Logs why the row of `table` that `row` names is left out.
void logUnusableRow(const std::string& table, const std::string& row, const std::string& reason);

/// How a row that is known by its key is named in the log.
std::string rowName(const std::optional<DatabaseId>& databaseId);

/// What `make` builds from the row, or an empty pointer, logged, if it throws.
template <typename Make>
auto fromStoredRow(const char* table, const std::optional<DatabaseId>& databaseId, const Make& make) -> decltype(make())
{
    try {
        return make();
    } catch (...) {
        logUnusableRow(table, rowName(databaseId), exceptionText());
        return nullptr;
    }
}

} // namespace corvane::dravelin
