#include "TopmostTransaction.h"

#include <corvane/sqlite/Connection.h>

namespace corvane::sqlite {

TopmostTransaction::TopmostTransaction(Lock& lock, const std::shared_ptr<Connection>& owner) : Transaction(owner)
{
    owner->execute(lock, "BEGIN TRANSACTION");
    activate();
}

TopmostTransaction::~TopmostTransaction()
{
    if (isActive())
        rollback();
}

void TopmostTransaction::doCommit(Lock& lock)
{
    owner()->execute(lock, "COMMIT TRANSACTION");
}

void TopmostTransaction::doRollback(Lock& lock)
{
    owner()->execute(lock, "ROLLBACK TRANSACTION");
}

} // namespace corvane::sqlite
