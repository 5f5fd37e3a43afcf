#pragma once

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
    /// Opens the file, or creates it. Throws `AppDbCreationError`, or the connection's own errors.
    explicit ApplicationDatabase(const std::string& path);
    /// Closes the connection, for those who share it too.
    virtual ~ApplicationDatabase();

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
