#pragma once

#include <boost/exception/errinfo_api_function.hpp>
#include <boost/exception/errinfo_file_name.hpp>
#include <boost/exception/get_error_info.hpp>
#include <boost/exception/info.hpp>

#include <exception>
#include <string>

namespace corvane::sqlite {

/// SQLite's result code.
using errinfo_sqlite_code = boost::error_info<struct errinfo_sqlite_code_, int>;
/// The SQL text concerned; for a prepared statement, with the bound values written in.
using errinfo_sql_statement = boost::error_info<struct errinfo_sql_statement_, std::string>;
/// SQLite's own message. Only failures to run or compile an SQL text and to start a backup carry it.
using errinfo_sql_message = boost::error_info<struct errinfo_sql_message_, std::string>;

/// A failed SQLite call. It always carries errinfo_sqlite_code and boost::errinfo_api_function, and
/// boost::errinfo_file_name when a file could not be opened. Read them with boost::get_error_info, or log them
/// all with boost::current_exception_diagnostic_information.
///
/// Misuse of the wrapper itself, such as a foreign lock, is a std::runtime_error instead.
struct sqlite_error : virtual std::exception, virtual boost::exception
{
    const char* what() const noexcept override { return "sqlite error"; }
};

/// The primary result codes of SQLite that callers tell apart. Other codes convert too, unnamed.
enum class ResultCode : int
{
    Ok = 0,
    Permission = 3,
    Busy = 5,
    Locked = 6,
    ReadOnly = 8,
    Corrupt = 11,
    Full = 13,
    CannotOpen = 14,
    NotADatabase = 26,
};

/// The primary code of the failure, whose extended code keeps it in its low byte.
inline ResultCode resultCode(const sqlite_error& error)
{
    constexpr int primaryBits = 0xff;
    const int* code = boost::get_error_info<errinfo_sqlite_code>(error);
    return ResultCode(code ? *code & primaryBits : 0);
}

} // namespace corvane::sqlite
