#pragma once

#include <corvane/sqlite/Transaction.h>

namespace corvane::sqlite {

/// BEGIN, COMMIT and ROLLBACK.
class TopmostTransaction final : public Transaction
{
public:
    TopmostTransaction(Lock& lock, const std::shared_ptr<Connection>& owner);
    ~TopmostTransaction() override;

private:
    void doCommit(Lock& lock) override;
    void doRollback(Lock& lock) override;
};

} // namespace corvane::sqlite
