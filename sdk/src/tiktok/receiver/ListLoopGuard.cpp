#include "receiver/ListLoopGuard.h"

namespace corvane::tiktokreceiver {

ListLoopGuard::Verdict ListLoopGuard::take(const std::string& cursor, const std::vector<std::string>& postIds)
{
    bool broughtNew = false;
    for (const std::string& id : postIds)
        broughtNew |= m_postIds.insert(id).second;
    m_staleInARow = broughtNew ? 0 : m_staleInARow + 1;

    if (!cursor.empty() && !m_cursors.insert(cursor).second)
        return Verdict::CursorCameRound;
    return m_staleInARow >= staleLimit ? Verdict::NothingNew : Verdict::GoesOn;
}

const char* verdictText(ListLoopGuard::Verdict verdict)
{
    switch (verdict) {
    case ListLoopGuard::Verdict::GoesOn:
        return "it goes on";
    case ListLoopGuard::Verdict::CursorCameRound:
        return "its cursor came round to one it had given before";
    case ListLoopGuard::Verdict::NothingNew:
        return "its last pages brought no post that had not been seen";
    }
    return "";
}

} // namespace corvane::tiktokreceiver
