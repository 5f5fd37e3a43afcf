#pragma once

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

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

/// The application's own database, on whose connection subclasses build their stores. The file is locked
/// against other processes for as long as the object lives. Any thread may use it.
class ApplicationDatabase
{
public:
    /// Opens the file, or creates it, once the databases closed before are done. Throws `AppDbCreationError`, or the
    /// connection's own errors.
    explicit ApplicationDatabase(const std::string& path);
    /// Closes the connection, for those who share it too, on a thread of its own: closing writes the log back into
    /// the file and waits for the disk, which the window's thread must not wait for.
    virtual ~ApplicationDatabase();

    /// Waits up to `limit` for the databases destroyed so far to be closed; false if one is not by then. The end of
    /// the application waits for them `closingLimit` at most.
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
