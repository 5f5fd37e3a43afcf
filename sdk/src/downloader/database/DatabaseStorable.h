#pragma once

#include "CoreSupport.h"
#include "database/DatabaseEntries.h"

#include <functional>
#include <memory>
#include <mutex>

namespace corvane::dravelin {

class Database;

/// An object that writes itself to the media database. Any thread may call it.
class DatabaseStorable : public std::enable_shared_from_this<DatabaseStorable>
{
public:
    /// Absent until the first write.
    std::optional<DatabaseId> databaseId() const;

    /// Stores the object's present state, and answers whether that worked. Never throws: a failure is logged.
    /// The caller must not hold the object's own mutex.
    bool writeToDb();
    /// The same to that library, which may outlive the context: for a write that the library's close waits for.
    bool writeTo(Database& database);
    /// Stores the object's state as `writeToDb` does, later, on the thread that closes libraries, after the work handed
    /// to it before: for a change that the window's thread makes, which must not wait for the disk. The write stores
    /// the state that the object holds by then, and the library's close waits for it. An object that no shared
    /// pointer owns is written at once. `written` is called where the write ran, once it has stored the state.
    void writeSoon(std::function<void()> written = {});

    /// Takes the id of rows that were written for the object elsewhere, such as together with others' in one
    /// transaction.
    void adoptDatabaseId(const DatabaseId& databaseId);

    /// Ends all writing, so that rows deleted after this call stay deleted.
    void markRemoved();
    bool isRemoved() const;

protected:
    /// `className` must be a literal. Throws `std::runtime_error` if the context is gone.
    DatabaseStorable(WeakContext context, std::optional<DatabaseId> databaseId, const char* className);
    ~DatabaseStorable() = default;

    const WeakContext& context() const { return m_context; }

private:
    /// Writes the rows under `databaseId`, or under a new id, which it returns.
    virtual DatabaseId writeRows(Database& database, const std::optional<DatabaseId>& databaseId) const = 0;

    const WeakContext m_context;
    const char* const m_className;

    /// Held from reading the state to storing it, so that the last write is of the latest state.
    mutable std::mutex m_writeMutex;
    std::optional<DatabaseId> m_databaseId;
    bool m_removed = false;
};

} // namespace corvane::dravelin
