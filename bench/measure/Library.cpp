/*
 * Puts the two counts into a fixed SQL script and returns the text, leaving it to the caller to
 * run it.
 */
#include "Library.h"

#include <boost/algorithm/string/replace.hpp>

namespace measure {

std::string libraryFillingScript(int itemCount, int subscriptionCount)
{
    // Subscriptions must be empty beforehand: every row in it is numbered as an owner, but items
    // go only to numbers below the count, by remainder. With 100 accounts, item 250 goes to owner
    // 50. The divisors 100003 and 100019 are prime, so no date repeats among up to 100,003
    // accounts.
    std::string script = R"(
BEGIN;
WITH RECURSIVE k(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM k WHERE i < {subscriptions} - 1)
INSERT INTO Subscriptions SELECT randomblob(16), 1, 'author' || i, '', 1600000000 + (i * 7919) % 100003 * 997,
    1700000000 + (i * 104729) % 100019 * 89, 1, NULL, NULL, 1, 0, NULL, NULL, '{}' FROM k;
INSERT INTO SubscriptionsDownloadSettings SELECT databaseId, NULL, NULL, 0, 1, 0, 0 FROM Subscriptions;
CREATE TEMP TABLE owners AS SELECT databaseId, name, row_number() OVER () - 1 AS k FROM Subscriptions;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < {items} - 1)
INSERT INTO MediaItems SELECT randomblob(16), owners.databaseId, 2, 1, CAST(7000000000000000000 + i AS TEXT), name,
    'Post number ' || i || ' #tag', 1700000000 + i, 1710000000 + i, 1280, 720,
    '/' || name || '/' || name || '_' || (1700000000 + i) || '_' || (7000000000000000000 + i) || '.mp4',
    '/' || name || '/cover/' || name || '_' || (1700000000 + i) || '_' || (7000000000000000000 + i) || '_cover.jpeg',
    1, 1, '{"unwatched":"_BASE64_ZmFsc2U="}'
    FROM n JOIN owners ON owners.k = n.i % {subscriptions};
COMMIT;
)";
    // Replaces both places, the recursion's limit and the remainder, which must agree for each
    // item to find an owner.
    boost::replace_all(script, "{subscriptions}", std::to_string(subscriptionCount));
    boost::replace_all(script, "{items}", std::to_string(itemCount));
    return script;
}

} // namespace measure
