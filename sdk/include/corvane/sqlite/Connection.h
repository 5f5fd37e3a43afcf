#pragma once

#include <corvane/sqlite/DataReader.h>
#include <corvane/sqlite/Errors.h>
#include <corvane/sqlite/Lock.h>
#include <corvane/sqlite/OpeningFlag.h>
#include <corvane/sqlite/Statement.h>
#include <corvane/sqlite/Transaction.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

struct sqlite3;

namespace corvane::sqlite {

class Metadata;
class SQLiteAPI;

/// An open database, usable from any thread that holds its Lock; the forms without one lock for the call.
///
///     Lock lock(*connection);
///     const auto select = connection->statement(lock, "SELECT id, text, due FROM notes WHERE due < ?");
///     select->bind(lock, 0, now);
///     const auto notes = select->reader(lock)->readAll<Note>(lock);
///
/// Failures of SQLite are thrown as sqlite_error; a lock of another connection, or work on a closed one, as
/// std::runtime_error. Nothing waits or retries: a file locked by another process fails at once. What a connection
/// makes does not keep it alive. Release every connection before main returns, since SQLite shuts down at exit.
class Connection : public std::enable_shared_from_this<Connection>
{
public:
    /// Opens the file (UTF-8, or ":memory:") with the given OpeningFlag bits.
    static std::shared_ptr<Connection> open(const std::string& fileName, int flags);
    /// The longest full path, in bytes and with symbolic links resolved, of a file that SQLite can open. The journal's
    /// name must fit too: it is the file's with "-wal" or "-journal" added.
    static std::size_t maxPathLength();

    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    virtual ~Connection();

    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }
    bool try_lock() { return m_mutex.try_lock(); }

    /// Closes the file for good. Fails, and leaves it open, while statements or readers still exist.
    void close(Lock& lock);
    void close();
    bool is_open(Lock& lock) const;
    bool is_readonly(Lock& lock) const;
    /// Empty for an in-memory or temporary database.
    std::string filename(Lock& lock) const;

    /// On by default. Off, closing leaves a WAL journal beside the file as it is, instead of writing it into the file:
    /// a file can be read without being changed until it is known for what it is meant to be.
    void setCheckpointOnClose(Lock& lock, bool checkpoint);

    /// Runs every statement of the text, dropping any rows (so it suits PRAGMAs), and returns changes().
    int execute(Lock& lock, const std::string& sql);
    int execute(const std::string& sql);
    /// The rows changed by the last INSERT, UPDATE or DELETE.
    int changes(Lock& lock) const;
    std::int64_t last_insert_rowid(Lock& lock) const;

    /// Compiles the first statement of the text. Nothing is cached: keep a statement that runs often.
    std::shared_ptr<Statement> statement(Lock& lock, const std::string& sql);

    /// Begins a transaction, or a savepoint while an earlier Transaction object is still held.
    std::shared_ptr<Transaction> transaction(Lock& lock);
    std::shared_ptr<Transaction> transaction();
    /// Whether SQLite has a transaction open, whoever began it.
    bool in_transaction(Lock& lock) const;

    /// The key/value table "meta" (<corvane/sqlite/Metadata.h>), which is created when it is missing.
    std::shared_ptr<Metadata> metadata(Lock& lock);
    std::shared_ptr<Metadata> metadata();

    /// A view counts as a table.
    bool has_table(Lock& lock, const std::string& table);
    bool has_column(Lock& lock, const std::string& table, const std::string& column);
    bool has_index(Lock& lock, const std::string& table, const std::string& index);

    /// True for a sound database. Otherwise `error` receives the problems, one a line and at most `limit` of them
    /// (negative: SQLite's default), or the description of the failure that kept the check from running.
    bool full_integrity_check(Lock& lock, std::string& error, int limit);
    bool quick_integrity_check(Lock& lock, std::string& error, int limit);
    bool quick_integrity_check(std::string& error, int limit);

    /// Copies this database into the file or, with `restore`, replaces it by the file, which must exist.
    void backup(Lock& lock, const std::string& fileName, bool restore);

protected:
    Connection();

private:
    void checkLock(Lock& lock) const;
    sqlite3* handle(Lock& lock) const;
    bool checkIntegrity(Lock& lock, std::string pragma, std::string& error, int limit);

    SQLiteAPI& m_api;
    std::recursive_mutex m_mutex;
    sqlite3* m_handle = nullptr;
    std::weak_ptr<Transaction> m_topmost;
};

} // namespace corvane::sqlite
