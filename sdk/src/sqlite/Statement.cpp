#include <corvane/sqlite/Statement.h>

#include "SQLiteAPI.h"

#include <corvane/sqlite/Connection.h>
#include <corvane/utils/MakeSharedHelper.h>

#include <boost/numeric/conversion/cast.hpp>

namespace corvane::sqlite {

Statement::Statement(const std::shared_ptr<Connection>& owner, sqlite3* database, const std::string& sql)
    : m_api(SQLiteAPI::instance()), m_owner(owner)
{
    m_api.prepare(database, sql, &m_handle);
}

Statement::~Statement()
{
    // A connection that is gone has left the closing of its file to its last statement.
    const auto connection = m_owner.lock();
    std::unique_lock<Connection> lock;
    if (connection)
        lock = std::unique_lock(*connection);
    m_api.finalize(m_handle);
}

std::shared_ptr<Connection> Statement::owner() const
{
    auto connection = m_owner.lock();
    if (!connection)
        BOOST_THROW_EXCEPTION(std::runtime_error("sqlite statement: owner is dead"));
    return connection;
}

void Statement::checkLock(Lock& lock) const
{
    checkLock(lock, owner());
}

void Statement::checkLock(Lock& lock, const std::shared_ptr<Connection>& owner)
{
    if (!lock.owns_lock(owner.get()))
        BOOST_THROW_EXCEPTION(std::runtime_error("sqlite statement: wrong lock"));
}

int Statement::parameterCount() const
{
    return m_api.parameter_count(m_handle);
}

std::string Statement::sql() const
{
    const char* text = m_api.sql(m_handle);
    return text ? text : "";
}

std::string Statement::expandedSql(Lock& lock) const
{
    checkLock(lock);
    return m_api.expanded_sql(m_handle);
}

void Statement::bindNull(Lock& lock, int index) const
{
    checkLock(lock);
    m_api.bind(m_handle, index);
}

void Statement::bindText(Lock& lock, int index, const std::string& text) const
{
    bindBytes(lock, index, text, Lifetime::OutlivesRun);
}

void Statement::bindText(Lock& lock, int index, std::string&& text) const
{
    bindBytes(lock, index, text, Lifetime::Temporary);
}

void Statement::bindText(Lock& lock, int index, const char* text) const
{
    constexpr int kUpToTerminator = -1;
    checkLock(lock);
    m_api.bind(m_handle, index, text, kUpToTerminator, false);
}

int Statement::execute(Lock& lock) const
{
    const auto connection = owner();
    if (!lock.owns_lock(connection.get()))
        BOOST_THROW_EXCEPTION(std::runtime_error("connection: invalid lock"));
    if (m_api.step(m_handle))
        BOOST_THROW_EXCEPTION(std::runtime_error("statement: use data reader interface"));
    return connection->changes(lock);
}

std::shared_ptr<DataReader> Statement::reader(Lock& lock) const
{
    checkLock(lock);
    const std::shared_ptr<DataReader> reader =
        std::make_shared<MakeSharedHelper<DataReader>>(shared_from_this(), m_handle);
    reader->next(lock);
    return reader;
}

void Statement::reset(Lock& lock) const
{
    checkLock(lock);
    m_api.reset(m_handle);
}

void Statement::bindInteger(Lock& lock, int index, std::int64_t value) const
{
    checkLock(lock);
    m_api.bind(m_handle, index, value);
}

void Statement::bindReal(Lock& lock, int index, double value) const
{
    checkLock(lock);
    m_api.bind(m_handle, index, value);
}

void Statement::bindBytes(Lock& lock, int index, const std::string& text, Lifetime lifetime) const
{
    checkLock(lock);
    m_api.bind(m_handle, index, text.data(), boost::numeric_cast<int>(text.size()), lifetime == Lifetime::Temporary);
}

void Statement::bindBytes(Lock& lock, int index, const boost::uuids::uuid& id, Lifetime lifetime) const
{
    checkLock(lock);
    const void* bytes = id.begin();
    m_api.bind(m_handle, index, bytes, static_cast<int>(id.size()), lifetime == Lifetime::Temporary);
}

void Statement::requireParameters(int first, int count) const
{
    if (first < 0)
        BOOST_THROW_EXCEPTION(std::runtime_error("sqlite: invalid bind index"));
    if (parameterCount() - count < first)
        BOOST_THROW_EXCEPTION(std::runtime_error("sqlite: too many fields expected"));
}

} // namespace corvane::sqlite
