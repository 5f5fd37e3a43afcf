/*
 * Wraps one SQLite handle, guarded by a Lock that callers pass along. Overloads without a lock
 * take one and forward to the locked version. Statements, transactions and metadata get a shared
 * pointer to the connection, so it must itself be owned by one, as open() arranges. Failures are
 * thrown, except that the integrity checks put a failed query into their error text.
 */
#include <corvane/sqlite/Connection.h>

#include "InnerTransaction.h"
#include "SQLiteAPI.h"
#include "TopmostTransaction.h"

#include <corvane/sqlite/Metadata.h>
#include <corvane/utils/MakeSharedHelper.h>

#include <boost/algorithm/string/join.hpp>
#include <boost/exception/diagnostic_information.hpp>

namespace corvane::sqlite {

namespace {

constexpr const char* kMainSchema = "main";
// A negative page count makes SQLite copy all remaining pages in one step.
constexpr int kAllPages = -1;

// Expects a query that yields a row, as count(*) does even when nothing matches, and reads its
// first column.
int count(Connection& connection, Lock& lock, const std::string& query, const Record auto& arguments)
{
    const std::shared_ptr<Statement> statement = connection.statement(lock, query);
    statement->bind(lock, arguments);
    return statement->reader(lock)->template read<int>(lock);
}

void copyDatabase(SQLiteAPI& api, sqlite3* destination, sqlite3* source)
{
    // Runs as a deleter, also while a failed step's exception is passing through, so an exception
    // leaving it would end the process.
    const auto finish = [&api](sqlite3_backup* backup) {
        try {
            api.backup_finish(backup);
        } catch (const sqlite_error&) {
            // It only repeats the failure of the step.
        }
    };
    const std::unique_ptr<sqlite3_backup, decltype(finish)> backup(api.backup_init(destination, source), finish);
    api.backup_step(backup.get(), kAllPages);
}

} // namespace

std::shared_ptr<Connection> Connection::open(const std::string& fileName, int flags)
{
    const std::shared_ptr<Connection> connection = std::make_shared<MakeSharedHelper<Connection>>();
    // SQLite can hand out a handle even when opening fails. It goes straight into the object,
    // whose destructor then closes it.
    connection->m_api.open(fileName, flags, &connection->m_handle);
    return connection;
}

std::size_t Connection::maxPathLength()
{
    return static_cast<std::size_t>(SQLiteAPI::instance().max_path_length());
}

Connection::Connection() : m_api(SQLiteAPI::instance()) {}

Connection::~Connection()
{
    const Lock lock(*this);
    // Unlike close(), this form accepts statements that are not finalized yet: SQLite frees the
    // handle once the last of them is gone.
    m_api.close_v2(m_handle);
}

void Connection::close(Lock& lock)
{
    if (!is_open(lock))
        return;
    // Throws if statements are still open. The handle is cleared only afterwards, so the
    // connection then stays usable.
    m_api.close(m_handle);
    m_handle = nullptr;
}

void Connection::close()
{
    Lock lock(*this);
    close(lock);
}

bool Connection::is_open(Lock& lock) const
{
    checkLock(lock);
    return m_handle != nullptr;
}

bool Connection::is_readonly(Lock& lock) const
{
    return m_api.readonly(handle(lock), kMainSchema);
}

std::string Connection::filename(Lock& lock) const
{
    const char* name = m_api.filename(handle(lock), kMainSchema);
    return name ? name : "";
}

void Connection::setCheckpointOnClose(Lock& lock, bool checkpoint)
{
    m_api.set_checkpoint_on_close(handle(lock), checkpoint);
}

int Connection::execute(Lock& lock, const std::string& sql)
{
    m_api.execute(handle(lock), sql);
    return changes(lock);
}

int Connection::execute(const std::string& sql)
{
    Lock lock(*this);
    return execute(lock, sql);
}

int Connection::changes(Lock& lock) const
{
    return m_api.changes(handle(lock));
}

std::int64_t Connection::last_insert_rowid(Lock& lock) const
{
    return m_api.last_insert_rowid(handle(lock));
}

std::shared_ptr<Statement> Connection::statement(Lock& lock, const std::string& sql)
{
    return std::make_shared<MakeSharedHelper<Statement>>(shared_from_this(), handle(lock), sql);
}

std::shared_ptr<Transaction> Connection::transaction(Lock& lock)
{
    checkLock(lock);
    // The topmost object is held weakly, while inner transactions own it. A savepoint is therefore
    // chosen as long as any of them lives, and a new topmost transaction is made once all are
    // gone.
    if (auto topmost = m_topmost.lock())
        return std::make_shared<InnerTransaction>(lock, shared_from_this(), std::move(topmost));

    auto topmost = std::make_shared<TopmostTransaction>(lock, shared_from_this());
    m_topmost = topmost;
    return topmost;
}

std::shared_ptr<Transaction> Connection::transaction()
{
    Lock lock(*this);
    return transaction(lock);
}

bool Connection::in_transaction(Lock& lock) const
{
    // SQLite leaves autocommit mode when a transaction or an outermost savepoint begins.
    return !m_api.autocommit(handle(lock));
}

std::shared_ptr<Metadata> Connection::metadata(Lock& lock)
{
    const std::shared_ptr<Metadata> metadata = std::make_shared<MakeSharedHelper<Metadata>>(shared_from_this());
    if (!metadata->tableExists(lock))
        metadata->createTable(lock);
    return metadata;
}

std::shared_ptr<Metadata> Connection::metadata()
{
    Lock lock(*this);
    return metadata(lock);
}

bool Connection::has_table(Lock& lock, const std::string& table)
{
    return count(*this, lock, "SELECT count(*) FROM pragma_table_info(?)", std::tie(table)) > 0;
}

bool Connection::has_column(Lock& lock, const std::string& table, const std::string& column)
{
    return count(*this, lock, "SELECT count(*) FROM pragma_table_info(?) WHERE name = ?", std::tie(table, column)) == 1;
}

bool Connection::has_index(Lock& lock, const std::string& table, const std::string& index)
{
    return count(*this, lock, "SELECT count(*) FROM pragma_index_list(?) WHERE name = ?", std::tie(table, index)) == 1;
}

bool Connection::full_integrity_check(Lock& lock, std::string& error, int limit)
{
    return checkIntegrity(lock, "PRAGMA integrity_check", error, limit);
}

bool Connection::quick_integrity_check(Lock& lock, std::string& error, int limit)
{
    return checkIntegrity(lock, "PRAGMA quick_check", error, limit);
}

bool Connection::quick_integrity_check(std::string& error, int limit)
{
    Lock lock(*this);
    return quick_integrity_check(lock, error, limit);
}

void Connection::backup(Lock& lock, const std::string& fileName, bool restore)
{
    // In either direction, the temporary connection to the file lives until the end of the copying
    // statement, so its handle stays valid throughout.
    sqlite3* own = handle(lock);
    // A source that was created on demand would replace the live data by an empty database.
    if (restore)
        copyDatabase(m_api, own, open(fileName, ReadOnly)->m_handle);
    else
        copyDatabase(m_api, open(fileName, ReadWrite | Create)->m_handle, own);
}

void Connection::checkLock(Lock& lock) const
{
    if (!lock.owns_lock(this))
        BOOST_THROW_EXCEPTION(std::runtime_error("connection: invalid lock"));
}

sqlite3* Connection::handle(Lock& lock) const
{
    // The lock is checked within is_open(), so a foreign lock is reported as such even on a closed
    // connection.
    if (!is_open(lock))
        BOOST_THROW_EXCEPTION(std::runtime_error("connection: closed"));
    return m_handle;
}

bool Connection::checkIntegrity(Lock& lock, std::string pragma, std::string& error, int limit)
{
    // Outside the try block, so that a wrong lock is thrown to the caller and not reported as a
    // damaged database.
    checkLock(lock);
    if (limit >= 0)
        pragma += "(" + std::to_string(limit) + ")";
    try {
        const auto rows = statement(lock, pragma)->reader(lock)->readAll<std::string>(lock);
        // A sound database yields the single row "ok"; otherwise each row describes a problem. The
        // error text is left untouched on success.
        if (rows.size() == 1 && rows.front() == "ok")
            return true;
        error = boost::algorithm::join(rows, "\n");
    } catch (...) {
        error = boost::current_exception_diagnostic_information();
    }
    return false;
}

} // namespace corvane::sqlite
