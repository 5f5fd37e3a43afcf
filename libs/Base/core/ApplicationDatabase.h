#pragma once

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace corvane::sqlite {
class Connection;
}

namespace Base {

/// The database file is damaged or is no database. The message is SQLite's report.
class AppDbCreationError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// The file is a sound database of another program, which is left as it is.
class AppDbForeignError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// The application's own database, on whose connection subclasses build their stores. The file is locked
/// against other processes for as long as the object lives. Any thread may use it.
class ApplicationDatabase
{
public:
    /// Opens the file, or creates it, once the databases closed before are done. Opening waits for the disk: the
    /// window's thread makes a database in `runInTurn`. A file that holds tables, none of
    /// which is one of `ownTables` (by default the table of `metaValue`), belongs to another program: nothing is
    /// written to it, and `AppDbForeignError` is thrown. Throws `AppDbCreationError` for a damaged file, or the
    /// connection's own errors. A file, or a journal beside it, that is a link leading out of its folder is refused
    /// with a `std::system_error` that names it, before anything is opened.
    explicit ApplicationDatabase(const std::string& path, std::initializer_list<std::string_view> ownTables = {"meta"});
    /// Closes the connection, for those who share it too, on a thread of its own: closing writes the log back into
    /// the file and waits for the disk, which the window's thread must not wait for.
    virtual ~ApplicationDatabase();

    /// Runs `work` on the thread that closes the databases, after the closes and the work handed over before it, so
    /// that a database made there opens once those closed before are done, and nobody waits for it.
    static void runInTurn(std::function<void()> work);
    /// Waits up to `limit` for the databases destroyed so far to be closed, and the work in turn to be done; false
    /// if it is not by then. The end of the application waits for them for what remains of its deadline, and
    /// `closingLimit` at most (`EndDeadline`): a file not closed keeps its log, which the next opening takes up.
    static bool waitForClosing(std::chrono::milliseconds limit);
    static constexpr std::chrono::milliseconds closingLimit = std::chrono::seconds(2);

    ApplicationDatabase(const ApplicationDatabase&) = delete;
    ApplicationDatabase& operator=(const ApplicationDatabase&) = delete;

    /// Empty for a name that was never stored.
    std::string metaValue(const std::string& name) const;
    void setMetaValue(const std::string& name, const std::string& value);

protected:
    const std::shared_ptr<corvane::sqlite::Connection>& connection() const { return m_connection; }

private:
    std::shared_ptr<corvane::sqlite::Connection> m_connection;
};

} // namespace Base
