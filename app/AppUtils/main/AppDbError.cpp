/*
 * Turns whatever exception is being handled into one plain record of code, texts and flags, and
 * can probe whether a database file is locked. The active exception is thrown again and sorted by
 * type; a handler fills just the fields it knows, and the rest keep their defaults.
 */
#include <AppUtils/main/AppDbError.h>

#include <Base/core/ApplicationDatabase.h>
#include <corvane/sqlite/Errors.h>

#include <boost/exception/diagnostic_information.hpp>
#include <sqlite3.h>

#include <system_error>

namespace AppUtils::Qml {
namespace {

// SQLite keeps the primary code in the low byte: the extended code 1032 (SQLITE_READONLY_DBMOVED)
// masked gives 8, SQLITE_READONLY.
constexpr int primaryCodeMask = 0xff;

bool meansDamage(int sqliteCode)
{
    const int primaryCode = sqliteCode & primaryCodeMask;
    return primaryCode == SQLITE_CORRUPT || primaryCode == SQLITE_NOTADB;
}

bool meansNoWriting(int sqliteCode)
{
    const int primaryCode = sqliteCode & primaryCodeMask;
    return primaryCode == SQLITE_CANTOPEN || primaryCode == SQLITE_READONLY || primaryCode == SQLITE_PERM;
}

} // namespace

AppDbError AppDbError::fromCurrentException()
{
    AppDbError result{.details = QString::fromStdString(boost::current_exception_diagnostic_information())};
    try {
        throw;
    } catch (const boost::exception& error) {
        if (const int* code = boost::get_error_info<corvane::sqlite::errinfo_sqlite_code>(error)) {
            result.code = *code;
            result.fileIsDamaged = meansDamage(*code);
            result.cannotWrite = meansNoWriting(*code);
        }
        if (const std::string* message = boost::get_error_info<corvane::sqlite::errinfo_sql_message>(error))
            result.message = QString::fromStdString(*message);
    } catch (const std::system_error& error) {
        // This handler must stand before the one for std::exception, a base of std::system_error,
        // or the code would be lost.
        result.code = error.code().value();
        result.message = error.what();
        // Comparing with std::errc goes through the error's category, so the system's own numbers
        // match too.
        result.cannotWrite =
            error.code() == std::errc::read_only_file_system || error.code() == std::errc::permission_denied;
    } catch (const Base::AppDbCreationError&) {
        result.fileIsDamaged = true;
    } catch (const Base::AppDbForeignError& error) {
        result.fileIsForeign = true;
        result.message = error.what();
    } catch (const std::exception& error) {
        result.message = error.what();
    } catch (...) {
        // The defaults say all that is known.
    }
    return result;
}

bool AppDbError::isLocked(const QString& path)
{
    sqlite3* connection = nullptr;
    int code = sqlite3_open_v2(path.toUtf8().constData(), &connection, SQLITE_OPEN_READONLY, nullptr);
    if (code == SQLITE_OK)
        code = sqlite3_exec(connection, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    // SQLite usually gives a handle even when opening fails, so it is closed on both paths.
    // Closing null does nothing.
    sqlite3_close(connection);
    const int primaryCode = code & primaryCodeMask;
    return primaryCode == SQLITE_BUSY || primaryCode == SQLITE_LOCKED;
}

} // namespace AppUtils::Qml
