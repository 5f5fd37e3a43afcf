/*
 * Writes an object's rows to the media database, at once or through `LibraryCloser`, and keeps the
 * id that the first write returns. Both paths end in `writeTo`, where one mutex guards the id and
 * the removed mark. Failures to write are logged and not thrown.
 */
#include "database/DatabaseStorable.h"

#include "context/ApplicationContextImpl.h"
#include "context/LibraryCloser.h"

namespace corvane::dravelin {

DatabaseStorable::DatabaseStorable(WeakContext context, std::optional<DatabaseId> databaseId, const char* className)
    : m_context(std::move(context)), m_className(className), m_databaseId(databaseId)
{
    if (m_context.expired())
        throw std::runtime_error(format("Cannot create %1% without application context", className));
}

std::optional<DatabaseId> DatabaseStorable::databaseId() const
{
    const std::lock_guard lock(m_writeMutex);
    return m_databaseId;
}

bool DatabaseStorable::writeToDb()
{
    const auto context = m_context.lock();
    if (!context)
        return false;

    try {
        return writeTo(*context->database());
    } catch (...) {
        coreLogger(m_className).error("writeToDb: %1%", exceptionText());
        return false;
    }
}

void DatabaseStorable::writeSoon(std::function<void()> written)
{
    const auto context = m_context.lock();
    if (!context)
        return;
    std::shared_ptr<Database> database;
    try {
        database = context->database();
    } catch (...) {
        coreLogger(m_className).error("writeSoon: %1%", exceptionText());
        return;
    }
    // Holding the database here keeps it alive until the write has run. `written` is called after
    // the mutex is released, and only on success.
    auto write = [database, written = std::move(written)](DatabaseStorable& storable) {
        if (storable.writeTo(*database) && written)
            written();
    };
    // An object that no `shared_ptr` owns cannot be kept alive for later, so it is written before
    // this returns.
    if (const std::shared_ptr<DatabaseStorable> self = weak_from_this().lock())
        LibraryCloser::release([self, write = std::move(write)] { write(*self); });
    else
        write(*this);
}

bool DatabaseStorable::writeTo(Database& database)
{
    try {
        // Held across the whole write, so that two first writes cannot both find no id and insert
        // two rows.
        const std::lock_guard lock(m_writeMutex);
        if (m_removed)
            return false;
        m_databaseId = writeRows(database, m_databaseId);
        return true;
    } catch (...) {
        coreLogger(m_className).error("writeTo: %1%", exceptionText());
        return false;
    }
}

void DatabaseStorable::adoptDatabaseId(const DatabaseId& databaseId)
{
    const std::lock_guard lock(m_writeMutex);
    m_databaseId = databaseId;
}

void DatabaseStorable::markRemoved()
{
    // Waits for a write in progress; `writeTo` stores nothing after this.
    const std::lock_guard lock(m_writeMutex);
    m_removed = true;
}

bool DatabaseStorable::isRemoved() const
{
    const std::lock_guard lock(m_writeMutex);
    return m_removed;
}

} // namespace corvane::dravelin
