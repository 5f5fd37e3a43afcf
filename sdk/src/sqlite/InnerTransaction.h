#pragma once

#include <corvane/sqlite/Transaction.h>

#include <string>

namespace corvane::sqlite {

/// A savepoint, which keeps the topmost transaction's object alive. If that one has already ended, the savepoint
/// itself opens a transaction, and its release commits.
class InnerTransaction final : public Transaction
{
public:
    InnerTransaction(Lock& lock, const std::shared_ptr<Connection>& owner, std::shared_ptr<Transaction> parent);
    ~InnerTransaction() override;

private:
    void doCommit(Lock& lock) override;
    void doRollback(Lock& lock) override;

    std::shared_ptr<Transaction> m_parent;
    /// "SAVEPOINT sp" and this object's address, which no other living savepoint can share.
    std::string m_savepoint;
    bool m_opensTransaction;
};

} // namespace corvane::sqlite
