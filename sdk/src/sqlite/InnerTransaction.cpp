#include "InnerTransaction.h"

#include <corvane/sqlite/Connection.h>

#include <boost/format.hpp>

namespace corvane::sqlite {

InnerTransaction::InnerTransaction(Lock& lock, const std::shared_ptr<Connection>& owner,
                                   std::shared_ptr<Transaction> parent)
    : Transaction(owner),
      m_parent(std::move(parent)),
      m_savepoint(str(boost::format("SAVEPOINT sp%016X") % reinterpret_cast<std::uintptr_t>(this))),
      m_opensTransaction(!owner->in_transaction(lock))
{
    owner->execute(lock, m_savepoint);
    activate();
}

InnerTransaction::~InnerTransaction()
{
    if (isActive())
        rollback();
}

void InnerTransaction::doCommit(Lock& lock)
{
    owner()->execute(lock, "RELEASE " + m_savepoint);
}

void InnerTransaction::doRollback(Lock& lock)
{
    const auto connection = owner();
    connection->execute(lock, "ROLLBACK TRANSACTION TO " + m_savepoint);
    // ROLLBACK TO leaves the savepoint open, and with it a transaction that the savepoint opened, which would
    // swallow all later writes. Releasing that one is a commit, which another process's reader can block.
    connection->execute(lock, m_opensTransaction ? "ROLLBACK TRANSACTION" : "RELEASE " + m_savepoint);
}

} // namespace corvane::sqlite
