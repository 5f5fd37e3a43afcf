#include <corvane/sqlite/Transaction.h>

#include <corvane/sqlite/Connection.h>

namespace corvane::sqlite {

Transaction::Transaction(const std::shared_ptr<Connection>& owner) : m_owner(owner) {}

std::shared_ptr<Connection> Transaction::owner() const
{
    auto connection = m_owner.lock();
    if (!connection)
        BOOST_THROW_EXCEPTION(std::runtime_error("transaction: owner is dead"));
    return connection;
}

void Transaction::activate()
{
    if (m_active)
        BOOST_THROW_EXCEPTION(std::runtime_error("transaction: already active"));
    m_active = true;
}

void Transaction::commit(Lock& lock)
{
    if (!m_active)
        return;
    doCommit(lock);
    m_active = false;
}

void Transaction::commit()
{
    const auto connection = owner();
    Lock lock(*connection);
    commit(lock);
}

void Transaction::rollback(Lock& lock) noexcept
{
    if (!std::exchange(m_active, false))
        return;
    try {
        doRollback(lock);
    } catch (...) {
        // Callers are busy with an earlier failure, after which SQLite may have rolled back by itself.
    }
}

void Transaction::rollback() noexcept
{
    if (const auto connection = m_owner.lock()) {
        Lock lock(*connection);
        rollback(lock);
    }
}

} // namespace corvane::sqlite
