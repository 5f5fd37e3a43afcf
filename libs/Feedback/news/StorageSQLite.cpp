/*
 * Keeps one row per story and brings the table up to date when the store is constructed. The
 * constructor reads the stored version, creates the table if needed, migrates an old one and
 * finally records the version; each step takes the connection's lock for itself. After that,
 * `state` and `setState` go through `readState` and `writeState`. A failed read throws to the
 * caller, while a failed write is logged and dropped.
 */
#include "StorageSQLite.h"

#include <Feedback/news/NewsFragment.h>

#include <corvane/sqlite/Connection.h>
#include <corvane/sqlite/DataReader.h>
#include <corvane/sqlite/Metadata.h>
#include <corvane/sqlite/Statement.h>
#include <corvane/sqlite/Transaction.h>

#include <boost/exception/diagnostic_information.hpp>

namespace Feedback {

namespace {

// The version is looked up under this key first and under the old key second. With only the old
// key present and holding 1, the table counts as version 1 and is migrated.
constexpr const char* versionKey = "NewsStorageVersion";
constexpr const char* oldVersionKey = "StorageVersion";
constexpr int firstVersion = 1;

// Reading and writing must use the same form, since rows are matched by this exact text; another
// form would no longer find the rows already stored.
std::string idText(const QUuid& id)
{
    return id.toString(QUuid::WithBraces).toStdString();
}

// Describes the exception being handled, so it must be called from inside a `catch` block.
QString currentError()
{
    return QString::fromStdString(boost::current_exception_diagnostic_information(true));
}

} // namespace

StorageSQLite::StorageSQLite(std::shared_ptr<corvane::sqlite::Connection> connection)
    : m_connection(std::move(connection))
{
    // A newly made table reports the current version and so skips the migration. Without a
    // recorded version an existing table reports -1, for which `migrate` does nothing.
    const int version = createTable(storedVersion());
    if (version != currentVersion)
        migrate(version, currentVersion);
    stampVersion();
}

int StorageSQLite::storedVersion()
{
    corvane::sqlite::Lock lock(*m_connection);
    const auto metadata = m_connection->metadata(lock);
    const int version = metadata->get<int>(lock, versionKey, -1);
    return version != -1 ? version : metadata->get<int>(lock, oldVersionKey, -1);
}

int StorageSQLite::createTable(int version)
{
    corvane::sqlite::Lock lock(*m_connection);
    const auto transaction = m_connection->transaction(lock);
    try {
        if (!m_connection->has_table(lock, "News")) {
            m_connection->execute(lock,
                                  "CREATE TABLE IF NOT EXISTS News (id BLOB PRIMARY KEY, state INT) WITHOUT ROWID");
            version = currentVersion;
        }
        transaction->commit(lock);
    } catch (...) {
        transaction->rollback(lock);
        m_log.error("Error: " + currentError());
    }
    return version;
}

void StorageSQLite::migrate(int fromVersion, int toVersion)
{
    // The one step there is renames the column and turns its "watched" 1 into the state 2.
    if (fromVersion != firstVersion || toVersion <= fromVersion)
        return;
    corvane::sqlite::Lock lock(*m_connection);
    const auto transaction = m_connection->transaction(lock);
    try {
        // The rename comes first because the update uses the new column name. Rows with 0 keep it,
        // and rows with 1 become 2.
        m_connection->execute(lock, "ALTER TABLE News RENAME COLUMN watched to state");
        const auto update = m_connection->statement(lock, "UPDATE News SET state = ? WHERE state = 1");
        update->bind(lock, 0, NewsFragment::Watched);
        update->execute(lock);
        transaction->commit(lock);
    } catch (...) {
        // Half a migration would leave rows whose states mean something else.
        transaction->rollback(lock);
        m_log.error("Migration error: " + currentError());
    }
}

void StorageSQLite::stampVersion()
{
    try {
        corvane::sqlite::Lock lock(*m_connection);
        // A table that still has its old column keeps its old version, so that the next start tries again.
        if (!m_connection->has_column(lock, "News", "state"))
            return;
        m_connection->metadata(lock)->set<int>(lock, versionKey, currentVersion);
    } catch (...) {
        m_log.error("Error: " + currentError());
    }
}

std::optional<int> StorageSQLite::state(const QUuid& id)
{
    const std::optional<NewsFragmentDatabaseEntry> entry = readState(id);
    if (!entry)
        return std::nullopt;
    return entry->state;
}

void StorageSQLite::setState(const QUuid& id, int state)
{
    writeState({idText(id), state});
}

std::optional<NewsFragmentDatabaseEntry> StorageSQLite::readState(const QUuid& id)
{
    corvane::sqlite::Lock lock(*m_connection);
    const auto select = m_connection->statement(lock, "SELECT id, state FROM News WHERE id = ?");
    select->bindText(lock, 0, idText(id));
    const auto reader = select->reader(lock);
    if (reader->isEnd())
        return std::nullopt;
    NewsFragmentDatabaseEntry entry;
    std::optional<int> state;
    reader->get(lock, 0, entry.id);
    reader->get(lock, 1, state);
    // A row without a state value reads as 0, the same as `Received`, whereas a story without a
    // row gives nothing.
    entry.state = state.value_or(0);
    return entry;
}

void StorageSQLite::writeState(const NewsFragmentDatabaseEntry& entry)
{
    try {
        corvane::sqlite::Lock lock(*m_connection);
        // The conflict clause relies on `id` being the primary key: writing 1 and then 2 for a
        // story leaves one row with 2.
        const auto upsert = m_connection->statement(
            lock, "INSERT INTO News (id, state) VALUES (?, ?) ON CONFLICT(id) DO UPDATE SET state=excluded.state");
        upsert->bindText(lock, 0, entry.id);
        upsert->bind(lock, 1, entry.state);
        upsert->execute(lock);
    } catch (...) {
        m_log.error("Error: " + currentError());
    }
}

} // namespace Feedback
