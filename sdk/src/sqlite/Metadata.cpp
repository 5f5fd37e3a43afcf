/*
 * Stores named text values in the table "meta" of a connection. The connection is held weakly, so
 * an operation throws once it is gone. Methods without a lock go through locked(), and reads and
 * writes both rely on select() to find a name's row.
 */
#include <corvane/sqlite/Metadata.h>

namespace corvane::sqlite {

Metadata::Metadata(const std::shared_ptr<Connection>& owner) : m_owner(owner) {}

std::shared_ptr<Connection> Metadata::owner() const
{
    auto connection = m_owner.lock();
    if (!connection)
        BOOST_THROW_EXCEPTION(std::runtime_error("sqlite metadata: owner is dead"));
    return connection;
}

bool Metadata::tableExists(Lock& lock) const
{
    const auto connection = m_owner.lock();
    // No lock can belong to a connection that is gone.
    if (!connection)
        BOOST_THROW_EXCEPTION(std::runtime_error("connection: invalid lock"));
    return connection->has_table(lock, "meta");
}

bool Metadata::tableExists() const
{
    return locked([&](Lock& lock) { return tableExists(lock); });
}

void Metadata::createTable(Lock& lock)
{
    // Fails if the table is already there, so check tableExists() first under the same lock, as
    // Connection::metadata() does.
    owner()->execute(lock, "CREATE TABLE meta (name TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID");
}

void Metadata::createTable()
{
    locked([&](Lock& lock) { createTable(lock); });
}

bool Metadata::contains(Lock& lock, const std::string& name) const
{
    // Looks for a row, not a value: a name stored with NULL counts as present.
    return !select(lock, name)->isEnd();
}

bool Metadata::contains(const std::string& name) const
{
    return locked([&](Lock& lock) { return contains(lock, name); });
}

int Metadata::remove(Lock& lock, const std::string& name)
{
    const auto statement = owner()->statement(lock, "DELETE FROM meta WHERE name = ?");
    statement->bindText(lock, 0, name);
    return statement->execute(lock);
}

void Metadata::remove(const std::string& name)
{
    locked([&](Lock& lock) { remove(lock, name); });
}

std::shared_ptr<DataReader> Metadata::select(Lock& lock, const std::string& name) const
{
    const auto statement = owner()->statement(lock, "SELECT value FROM meta WHERE name = ?");
    statement->bindText(lock, 0, name);
    return statement->reader(lock);
}

std::shared_ptr<Statement> Metadata::prepareWrite(Lock& lock, const std::string& name) const
{
    // Keep the lock until the statement has run, or another user of the connection could add or
    // remove the row in between and make the choice wrong.
    const bool present = contains(lock, name);
    // Both statements number the name 1 and the value 2, so the caller binds them alike whichever
    // is chosen.
    return owner()->statement(lock, present ? "UPDATE meta SET value = ?2 WHERE name = ?1"
                                            : "INSERT INTO meta(name, value) VALUES(?1, ?2)");
}

} // namespace corvane::sqlite
