#pragma once

#include <string>
#include <unordered_set>
#include <vector>

namespace corvane::tiktokreceiver {

/// Tells that a list has come round, whatever the service says of more pages: its cursor returns to one that this walk
/// has been given before, or page after page brings no post that this walk has not seen, repeating old ones or bringing
/// none. One walk of one list uses one guard, on one thread.
class ListLoopGuard
{
public:
    enum class Verdict
    {
        GoesOn,
        CursorCameRound,
        NothingNew,
    };

    /// Pages in a row without a post not seen before that end a list. A list may open with a page that holds no posts
    /// yet, and the service leaves out posts that it cannot show, so one such page is no end.
    static constexpr unsigned staleLimit = 4;

    /// Takes the next page: the cursor that it gives for the page after it, empty where it gives none that counts, and
    /// the ids of its posts.
    Verdict take(const std::string& cursor, const std::vector<std::string>& postIds);

private:
    std::unordered_set<std::string> m_cursors;
    std::unordered_set<std::string> m_postIds;
    unsigned m_staleInARow = 0;
};

/// The words for a verdict that ends a list, for the log.
const char* verdictText(ListLoopGuard::Verdict verdict);

} // namespace corvane::tiktokreceiver
