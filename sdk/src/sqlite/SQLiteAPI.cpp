/*
 * Puts a thin layer over the SQLite C functions that turns error codes into exceptions. Each
 * exception carries the code and the call, and where available the SQL and SQLite's message. One
 * shared instance initializes the library before its first use and shuts it down at the end.
 * Parameters and columns can be given by index or by name; parameterNumber() and columnNumber()
 * translate both into what SQLite expects. Reading a column reports no errors.
 */
#include "SQLiteAPI.h"

#include <corvane/sqlite/Errors.h>
#include <corvane/sqlite/OpeningFlag.h>

#include <boost/numeric/conversion/cast.hpp>
#include <boost/throw_exception.hpp>

#include <memory>
#include <stdexcept>

namespace corvane::sqlite {

namespace {

sqlite_error failure(int code, const char* call)
{
    return sqlite_error() << errinfo_sqlite_code(code) << boost::errinfo_api_function(call);
}

sqlite_error failure(int code, const char* call, sqlite3* db, const std::string& sql)
{
    // The message belongs to the handle's latest call, so it must be read before anything else
    // uses that handle.
    return failure(code, call) << errinfo_sql_statement(sql) << errinfo_sql_message(sqlite3_errmsg(db));
}

// The success code is a parameter because some calls report success by another code than
// SQLITE_OK, such as SQLITE_DONE.
void check(int code, const char* call, int success = SQLITE_OK)
{
    if (code != success)
        BOOST_THROW_EXCEPTION(failure(code, call));
}

int mapOpeningFlags(int flags)
{
    // Compares with the whole mask, since a plain bit test would already reject one of two
    // exclusive flags.
    const auto hasAll = [flags](int mask) { return (flags & mask) == mask; };
    if (hasAll(SharedCache | PrivateCache) || hasAll(ReadOnly | ReadWrite))
        BOOST_THROW_EXCEPTION(std::runtime_error("sqlite: contradictory open mode specified"));

    constexpr std::pair<OpeningFlag, int> meanings[] = {
        {NoMutex, SQLITE_OPEN_NOMUTEX},           {SharedCache, SQLITE_OPEN_SHAREDCACHE},
        {PrivateCache, SQLITE_OPEN_PRIVATECACHE}, {ReadOnly, SQLITE_OPEN_READONLY},
        {ReadWrite, SQLITE_OPEN_READWRITE},       {Create, SQLITE_OPEN_CREATE},
    };
    int mapped = 0;
    for (const auto& [flag, meaning] : meanings) {
        if (flags & flag)
            mapped |= meaning;
        // Known flags are struck out one by one, so whatever remains is unknown. ReadWrite |
        // Create maps to SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE and leaves 0.
        flags &= ~flag;
    }
    if (flags != 0)
        BOOST_THROW_EXCEPTION(std::runtime_error("sqlite: unhandled opening flag"));
    return mapped;
}

// A transient value is copied by SQLite during the bind. Otherwise SQLite keeps the pointer, and
// the caller must leave the data valid and unchanged until the parameter is bound anew or the
// statement is finalized.
sqlite3_destructor_type destructor(bool transient)
{
    return transient ? SQLITE_TRANSIENT : SQLITE_STATIC;
}

} // namespace

SQLiteAPI& SQLiteAPI::instance()
{
    static SQLiteAPI api;
    return api;
}

SQLiteAPI::SQLiteAPI()
{
    // If this throws, the static instance counts as not constructed, and the next call of
    // instance() tries again.
    check(sqlite3_initialize(), "::sqlite3_initialize()");
}

SQLiteAPI::~SQLiteAPI()
{
    // SQLite requires all connections to be closed by now.
    sqlite3_shutdown();
}

void SQLiteAPI::open(const std::string& fileName, int flags, sqlite3** db)
{
    try {
        check(sqlite3_open_v2(fileName.c_str(), db, mapOpeningFlags(flags), nullptr),
              "::sqlite3_open_v2(filename, db, mapOpeningFlags(flags), nullptr)");
    } catch (boost::exception& error) {
        // Added to the exception in flight, which the bare throw then passes on. Rejected flags
        // get the file name as well, since BOOST_THROW_EXCEPTION makes their exception a
        // boost::exception too.
        error << boost::errinfo_file_name(fileName);
        throw;
    }
}

void SQLiteAPI::close(sqlite3* db)
{
    // Returns SQLITE_BUSY, and so throws, while statements or backups of this connection are
    // unfinished.
    check(sqlite3_close(db), "::sqlite3_close(db)");
}

void SQLiteAPI::close_v2(sqlite3* db) noexcept
{
    sqlite3_close_v2(db);
}

void SQLiteAPI::set_checkpoint_on_close(sqlite3* db, bool checkpoint)
{
    // The option is phrased negatively, so the value is inverted: 1 turns the checkpoint off.
    check(sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, checkpoint ? 0 : 1, nullptr),
          "::sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, !checkpoint, nullptr)");
}

void SQLiteAPI::execute(sqlite3* db, const std::string& sql, RowCallback callback, void* argument, char** errorText)
{
    const int code = sqlite3_exec(db, sql.c_str(), callback, argument, errorText);
    // A callback ends the query early by returning non-zero, which SQLite reports as SQLITE_ABORT.
    // That is the caller's wish and no error; without a callback, the same code is one.
    const bool endedByCallback = callback && code == SQLITE_ABORT;
    if (code != SQLITE_OK && !endedByCallback)
        BOOST_THROW_EXCEPTION(failure(code, "sqlite3_exec", db, sql));
}

void SQLiteAPI::prepare(sqlite3* db, const std::string& sql, sqlite3_stmt** stmt)
{
    // Only the first statement in the text is compiled, as the pointer to the rest is not asked
    // for. The cast throws for a text longer than an int can count; a negative length would tell
    // SQLite to read up to the terminating zero.
    const int code = sqlite3_prepare_v2(db, sql.data(), boost::numeric_cast<int>(sql.size()), stmt, nullptr);
    if (code != SQLITE_OK)
        BOOST_THROW_EXCEPTION(failure(code, "sqlite3_prepare_v2", db, sql));
}

sqlite3_backup* SQLiteAPI::backup_init(sqlite3* destination, sqlite3* source)
{
    sqlite3_backup* backup = sqlite3_backup_init(destination, "main", source, "main");
    if (!backup)
        BOOST_THROW_EXCEPTION(failure(errcode(destination), "sqlite3_backup_init")
                              << errinfo_sql_message(errmsg(destination)));
    return backup;
}

void SQLiteAPI::backup_step(sqlite3_backup* backup, int pages)
{
    // SQLITE_OK would mean that pages remain and is treated as a failure, so the page count must
    // cover the rest of the database, as a negative one does.
    check(sqlite3_backup_step(backup, pages), "::sqlite3_backup_step(obj, page)", SQLITE_DONE);
}

void SQLiteAPI::backup_finish(sqlite3_backup* backup)
{
    // Reports an error of an earlier step again, but releases the backup in any case.
    check(sqlite3_backup_finish(backup), "::sqlite3_backup_finish(obj)");
}

bool SQLiteAPI::step(sqlite3_stmt* stmt)
{
    // True means that a row is ready to read, false that the statement has run to its end.
    const int code = sqlite3_step(stmt);
    if (code != SQLITE_ROW && code != SQLITE_DONE)
        BOOST_THROW_EXCEPTION(failure(code, "sqlite3_step") << errinfo_sql_statement(expanded_sql(stmt)));
    return code == SQLITE_ROW;
}

void SQLiteAPI::reset(sqlite3_stmt* stmt)
{
    // SQLite returns the error of the preceding step here, so resetting after a failed step throws
    // although the reset itself took place.
    checkStatement(sqlite3_reset(stmt), "::sqlite3_reset(stmt)", stmt);
}

void SQLiteAPI::clear_bindings(sqlite3_stmt* stmt)
{
    checkStatement(sqlite3_clear_bindings(stmt), "::sqlite3_clear_bindings(stmt)", stmt);
}

std::string SQLiteAPI::expanded_sql(sqlite3_stmt* stmt)
{
    // The text is allocated by SQLite and must go back through sqlite3_free. It is null when there
    // is no statement or memory runs out, and then an empty string stands in.
    const std::unique_ptr<char, decltype(&sqlite3_free)> text(sqlite3_expanded_sql(stmt), sqlite3_free);
    return text ? text.get() : "";
}

void SQLiteAPI::bind(sqlite3_stmt* stmt, const Position& parameter)
{
    checkStatement(sqlite3_bind_null(stmt, parameterNumber(stmt, parameter)), "::sqlite3_bind_null(stmt, index + 1)",
                   stmt);
}

void SQLiteAPI::bind(sqlite3_stmt* stmt, const Position& parameter, int value)
{
    checkStatement(sqlite3_bind_int(stmt, parameterNumber(stmt, parameter), value),
                   "::sqlite3_bind_int(stmt, index + 1, value)", stmt);
}

void SQLiteAPI::bind(sqlite3_stmt* stmt, const Position& parameter, std::int64_t value)
{
    checkStatement(sqlite3_bind_int64(stmt, parameterNumber(stmt, parameter), value),
                   "::sqlite3_bind_int64(stmt, index + 1, value)", stmt);
}

void SQLiteAPI::bind(sqlite3_stmt* stmt, const Position& parameter, double value)
{
    checkStatement(sqlite3_bind_double(stmt, parameterNumber(stmt, parameter), value),
                   "::sqlite3_bind_double(stmt, index + 1, value)", stmt);
}

void SQLiteAPI::bind(sqlite3_stmt* stmt, const Position& parameter, const char* text, int size, bool transient)
{
    checkStatement(sqlite3_bind_text(stmt, parameterNumber(stmt, parameter), text, size, destructor(transient)),
                   "::sqlite3_bind_text(stmt, index + 1, data, size, "
                   "transient ? ((sqlite3_destructor_type)-1): ((sqlite3_destructor_type)0))",
                   stmt);
}

void SQLiteAPI::bind(sqlite3_stmt* stmt, const Position& parameter, const char* text, std::uint64_t size,
                     unsigned char encoding, bool transient)
{
    checkStatement(
        sqlite3_bind_text64(stmt, parameterNumber(stmt, parameter), text, size, destructor(transient), encoding),
        "::sqlite3_bind_text64(stmt, index + 1, data, size, "
        "transient ? ((sqlite3_destructor_type)-1): ((sqlite3_destructor_type)0), encoding)",
        stmt);
}

void SQLiteAPI::bind(sqlite3_stmt* stmt, const Position& parameter, const void* blob, int size, bool transient)
{
    // SQLite binds NULL for a null pointer, whatever the size, so an empty blob needs a non-null
    // pointer to stay a blob.
    checkStatement(sqlite3_bind_blob(stmt, parameterNumber(stmt, parameter), blob, size, destructor(transient)),
                   "::sqlite3_bind_blob(stmt, index + 1, data, size, "
                   "transient ? ((sqlite3_destructor_type)-1): ((sqlite3_destructor_type)0))",
                   stmt);
}

void SQLiteAPI::bind(sqlite3_stmt* stmt, const Position& parameter, const void* blob, std::uint64_t size,
                     bool transient)
{
    checkStatement(sqlite3_bind_blob64(stmt, parameterNumber(stmt, parameter), blob, size, destructor(transient)),
                   "::sqlite3_bind_blob64(stmt, index + 1, data, size, "
                   "transient ? ((sqlite3_destructor_type)-1): ((sqlite3_destructor_type)0))",
                   stmt);
}

int SQLiteAPI::parameter_index(sqlite3_stmt* stmt, const std::string& name) noexcept
{
    // The name includes its prefix, as in ":id". An unknown one gives 0, which is no valid
    // parameter number, so a bind that uses it fails and throws.
    return sqlite3_bind_parameter_index(stmt, name.c_str());
}

const char* SQLiteAPI::parameter_name(sqlite3_stmt* stmt, int number) noexcept
{
    // Numbers start at 1 here, unlike the indexes in Position. A plain "?" has no name and gives
    // null.
    return sqlite3_bind_parameter_name(stmt, number);
}

int SQLiteAPI::column_index(sqlite3_stmt* stmt, const std::string& name) noexcept
{
    for (int column = 0, count = column_count(stmt); column < count; ++column) {
        const char* candidate = column_name(stmt, column);
        // Ignores the case of ASCII letters, and the first match wins if several columns share a
        // name.
        if (candidate && sqlite3_stricmp(candidate, name.c_str()) == 0)
            return column;
    }
    return -1;
}

void SQLiteAPI::get(sqlite3_stmt* stmt, const Position& column, int& value) noexcept
{
    // SQLite converts what it finds: the text "12" reads as 12 and NULL as 0. Use is_null() to
    // tell NULL from a real zero.
    value = sqlite3_column_int(stmt, columnNumber(stmt, column));
}

void SQLiteAPI::get(sqlite3_stmt* stmt, const Position& column, std::int64_t& value) noexcept
{
    value = sqlite3_column_int64(stmt, columnNumber(stmt, column));
}

void SQLiteAPI::get(sqlite3_stmt* stmt, const Position& column, double& value) noexcept
{
    value = sqlite3_column_double(stmt, columnNumber(stmt, column));
}

// The text belongs to SQLite and lasts only until the statement is stepped, reset or finalized, or
// the column is converted to another type.
void SQLiteAPI::get(sqlite3_stmt* stmt, const Position& column, const char*& text, int* size) noexcept
{
    // Asking for the bytes may convert the value, so their count comes second.
    text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, columnNumber(stmt, column)));
    // The parameter hides the member function of the same name, hence the explicit this.
    if (size)
        *size = this->size(stmt, column);
}

void SQLiteAPI::get(sqlite3_stmt* stmt, const Position& column, const void*& blob, int* size) noexcept
{
    // A blob of length zero gives a null pointer, just as NULL does.
    blob = sqlite3_column_blob(stmt, columnNumber(stmt, column));
    if (size)
        *size = this->size(stmt, column);
}

bool SQLiteAPI::is_null(sqlite3_stmt* stmt, const Position& column) noexcept
{
    // Ask before reading the value, because the reported type is undefined after a conversion.
    return sqlite3_column_type(stmt, columnNumber(stmt, column)) == SQLITE_NULL;
}

int SQLiteAPI::size(sqlite3_stmt* stmt, const Position& column) noexcept
{
    // Counts bytes, not characters: "é" in UTF-8 gives 2.
    return sqlite3_column_bytes(stmt, columnNumber(stmt, column));
}

int SQLiteAPI::parameterNumber(sqlite3_stmt* stmt, const Position& parameter) noexcept
{
    const int* index = std::get_if<int>(&parameter);
    // SQLite numbers parameters from 1, so index 0 becomes 1. Numbers found by name already count
    // that way.
    return index ? *index + 1 : parameter_index(stmt, std::get<std::string>(parameter));
}

int SQLiteAPI::columnNumber(sqlite3_stmt* stmt, const Position& column) noexcept
{
    const int* index = std::get_if<int>(&column);
    // Columns count from 0 in SQLite too, so an index passes unchanged. An unknown name gives -1.
    return index ? *index : column_index(stmt, std::get<std::string>(column));
}

void SQLiteAPI::checkStatement(int code, const char* call, sqlite3_stmt* stmt)
{
    if (code != SQLITE_OK)
        BOOST_THROW_EXCEPTION(failure(code, call) << errinfo_sql_statement(expanded_sql(stmt)));
}

} // namespace corvane::sqlite
