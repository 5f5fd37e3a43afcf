#pragma once

#include <corvane/sqlite/Lock.h>

#include <memory>

namespace corvane::sqlite {

/// A transaction or savepoint, begun by Connection::transaction. One that is released while active rolls back, so
/// callers need only commit. It spans the whole connection: hold the lock throughout to keep other threads'
/// statements out of it. The forms without a lock, and the destructor, lock for the call.
class Transaction
{
public:
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    virtual ~Transaction() = default;

    /// Throws when the connection is gone.
    std::shared_ptr<Connection> owner() const;
    bool isActive() const { return m_active; }

    /// Does nothing once the transaction has ended. A commit that fails leaves it active.
    void commit(Lock& lock);
    void commit();

    /// Does nothing once the transaction has ended, and always ends it.
    void rollback(Lock& lock) noexcept;
    void rollback() noexcept;

protected:
    explicit Transaction(const std::shared_ptr<Connection>& owner);

    /// Called by a derived constructor after its begin statement. A derived destructor calls rollback().
    void activate();

private:
    virtual void doCommit(Lock& lock) = 0;
    virtual void doRollback(Lock& lock) = 0;

    std::weak_ptr<Connection> m_owner;
    bool m_active = false;
};

} // namespace corvane::sqlite
