#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <variant>

namespace corvane::sqlite {

/// The only caller of the SQLite library. Each operation is one SQLite call; one that can fail throws sqlite_error
/// unless it is noexcept. The instance initialises SQLite and shuts it down at exit. It has no state and takes no
/// lock, and the handles belong to the callers.
class SQLiteAPI
{
public:
    /// A parameter or a column, by index (from 0) or by name.
    using Position = std::variant<int, std::string>;
    using RowCallback = int (*)(void* argument, int columns, char** values, char** names);

    static SQLiteAPI& instance();

    SQLiteAPI(const SQLiteAPI&) = delete;
    SQLiteAPI& operator=(const SQLiteAPI&) = delete;

    /// `flags` are OpeningFlag bits. A failure may still leave a handle in `db`, which the caller closes.
    void open(const std::string& fileName, int flags, sqlite3** db);
    void close(sqlite3* db);
    /// Closes now or, while statements exist, when the last of them is finalized.
    void close_v2(sqlite3* db) noexcept;
    /// A callback that returns non-zero ends the run, which is no failure.
    void execute(sqlite3* db, const std::string& sql, RowCallback callback = nullptr, void* argument = nullptr,
                 char** errorText = nullptr);
    void prepare(sqlite3* db, const std::string& sql, sqlite3_stmt** stmt);

    int changes(sqlite3* db) noexcept { return sqlite3_changes(db); }
    std::int64_t last_insert_rowid(sqlite3* db) noexcept { return sqlite3_last_insert_rowid(db); }
    bool autocommit(sqlite3* db) noexcept { return sqlite3_get_autocommit(db) != 0; }
    const char* filename(sqlite3* db, const char* schema) noexcept { return sqlite3_db_filename(db, schema); }
    bool readonly(sqlite3* db, const char* schema) noexcept { return sqlite3_db_readonly(db, schema) != 0; }
    /// Whether closing the last connection of a file in WAL mode writes the journal into it and deletes the journal.
    void set_checkpoint_on_close(sqlite3* db, bool checkpoint);
    /// The longest full path, in bytes, that the default file system layer can open.
    int max_path_length() noexcept { return sqlite3_vfs_find(nullptr)->mxPathname; }
    int errcode(sqlite3* db) noexcept { return sqlite3_errcode(db); }
    int extended_errcode(sqlite3* db) noexcept { return sqlite3_extended_errcode(db); }
    const char* errmsg(sqlite3* db) noexcept { return sqlite3_errmsg(db); }
    const char* errstr(int code) noexcept { return sqlite3_errstr(code); }

    sqlite3_backup* backup_init(sqlite3* destination, sqlite3* source);
    /// Fails unless the copy is complete afterwards.
    void backup_step(sqlite3_backup* backup, int pages);
    void backup_finish(sqlite3_backup* backup);

    /// True on a row, false when the statement has finished.
    bool step(sqlite3_stmt* stmt);
    void reset(sqlite3_stmt* stmt);
    void clear_bindings(sqlite3_stmt* stmt);
    int finalize(sqlite3_stmt* stmt) noexcept { return sqlite3_finalize(stmt); }
    const char* sql(sqlite3_stmt* stmt) noexcept { return sqlite3_sql(stmt); }
    std::string expanded_sql(sqlite3_stmt* stmt);

    /// Binds NULL.
    void bind(sqlite3_stmt* stmt, const Position& parameter);
    void bind(sqlite3_stmt* stmt, const Position& parameter, int value);
    void bind(sqlite3_stmt* stmt, const Position& parameter, std::int64_t value);
    void bind(sqlite3_stmt* stmt, const Position& parameter, double value);
    /// SQLite copies `transient` bytes and reads the others in place. A negative size means up to the terminator.
    void bind(sqlite3_stmt* stmt, const Position& parameter, const char* text, int size, bool transient);
    void bind(sqlite3_stmt* stmt, const Position& parameter, const char* text, std::uint64_t size,
              unsigned char encoding, bool transient);
    void bind(sqlite3_stmt* stmt, const Position& parameter, const void* blob, int size, bool transient);
    void bind(sqlite3_stmt* stmt, const Position& parameter, const void* blob, std::uint64_t size, bool transient);

    int parameter_count(sqlite3_stmt* stmt) noexcept { return sqlite3_bind_parameter_count(stmt); }
    /// Unlike bind, these two use SQLite's own numbers, which count from 1; 0 is an unknown name.
    int parameter_index(sqlite3_stmt* stmt, const std::string& name) noexcept;
    const char* parameter_name(sqlite3_stmt* stmt, int number) noexcept;

    int column_count(sqlite3_stmt* stmt) noexcept { return sqlite3_column_count(stmt); }
    const char* column_name(sqlite3_stmt* stmt, int column) noexcept { return sqlite3_column_name(stmt, column); }
    /// Ignores letter case; -1, which reads as NULL, when no column has the name.
    int column_index(sqlite3_stmt* stmt, const std::string& name) noexcept;

    void get(sqlite3_stmt* stmt, const Position& column, int& value) noexcept;
    void get(sqlite3_stmt* stmt, const Position& column, std::int64_t& value) noexcept;
    void get(sqlite3_stmt* stmt, const Position& column, double& value) noexcept;
    /// The bytes belong to SQLite and last until the next step. `size` may be null.
    void get(sqlite3_stmt* stmt, const Position& column, const char*& text, int* size) noexcept;
    void get(sqlite3_stmt* stmt, const Position& column, const void*& blob, int* size) noexcept;
    bool is_null(sqlite3_stmt* stmt, const Position& column) noexcept;
    int size(sqlite3_stmt* stmt, const Position& column) noexcept;

private:
    SQLiteAPI();
    ~SQLiteAPI();

    int parameterNumber(sqlite3_stmt* stmt, const Position& parameter) noexcept;
    int columnNumber(sqlite3_stmt* stmt, const Position& column) noexcept;
    void checkStatement(int code, const char* call, sqlite3_stmt* stmt);
};

} // namespace corvane::sqlite
