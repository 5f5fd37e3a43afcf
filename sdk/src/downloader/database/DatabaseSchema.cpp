/*
 * Builds the SQL that creates or upgrades the media database and returns it as lists of strings,
 * without running any of it. A new file takes the creation statements, an older one the steps
 * between its version and the wanted one, and the index statements suit both once the tables
 * exist. Both routes have to end in the same columns, so a new column belongs in a new step and in
 * the creation statements.
 */
#include "database/DatabaseSchema.h"

namespace corvane::dravelin::schema {
namespace {

// Step 2 and the index statements share this, so a file can meet it twice; `IF NOT EXISTS` makes
// the second time do nothing.
constexpr char createSettingsIndex[] =
    "CREATE INDEX IF NOT EXISTS SubscriptionsDownloadSettings_subscriptionDatabaseId "
    "ON SubscriptionsDownloadSettings(subscriptionDatabaseId)";

/// Up to version 12 one code told both what an item is and where it came from.
std::vector<std::string> splitTypeColumn(std::initializer_list<std::string> tables)
{
    std::vector<std::string> statements;
    for (const std::string& table : tables) {
        statements.push_back("ALTER TABLE " + table + " RENAME COLUMN type TO mediaType");
        statements.push_back("ALTER TABLE " + table + " ADD sourceType INT");
        // The renamed column still holds the old code here, so this has to run before the update
        // that overwrites it: code 4 gives sourceType 2.
        statements.push_back("UPDATE " + table +
                             " SET sourceType = CASE WHEN mediaType == 1 OR mediaType == 2 THEN 1 "
                             "WHEN mediaType == 3 THEN 3 WHEN mediaType == 4 THEN 2 WHEN mediaType == 5 THEN 4 "
                             "ELSE 0 END;");
        // Codes 0 and 1 stay and the rest become 2, so a row of code 3 ends with mediaType 2 and
        // sourceType 3.
        statements.push_back("UPDATE " + table +
                             " SET mediaType = CASE WHEN mediaType == 0 OR mediaType == 1 THEN mediaType ELSE 2 END;");
    }
    return statements;
}

// The changes that bring a file to `toVersion`. Adding a column that exists fails, so a step can
// take effect only once per file.
struct Step
{
    int toVersion;
    std::vector<std::string> statements;
};

std::vector<Step> steps()
{
    // The order has to ascend, because the selection keeps it without sorting: step 11 creates
    // StorableMediaItems with the `type` column that step 13 renames, and itself renames the
    // `downloadedDate` that step 7 adds.
    return {
        {2,
         {"CREATE TABLE IF NOT EXISTS SubscriptionsDownloadSettings (subscriptionDatabaseId BLOB UNIQUE, fromDate INT, "
          "toDate INT, FOREIGN KEY(subscriptionDatabaseId) REFERENCES Subscriptions(databaseId))",
          createSettingsIndex}},
        {3,
         {"ALTER TABLE Subscriptions ADD isPrivate BOOL",
          "ALTER TABLE Subscriptions ADD attributes TEXT DEFAULT '{}'"}},
        {4, {"ALTER TABLE Subscriptions ADD id TEXT DEFAULT ''"}},
        {5, {"UPDATE Subscriptions SET earliestMediaReached = FALSE"}},
        {6, {"ALTER TABLE Subscriptions ADD fullyDownloaded BOOL"}},
        {7,
         {"ALTER TABLE MediaItems ADD downloadedDate INT", "ALTER TABLE MediaItems ADD height INT",
          "ALTER TABLE MediaItems ADD width INT"}},
        {8, {"ALTER TABLE SubscriptionsDownloadSettings ADD ignoreDepthLimit BOOL DEFAULT FALSE"}},
        {9,
         {"ALTER TABLE SubscriptionsDownloadSettings ADD downloadFeed BOOL DEFAULT TRUE",
          "ALTER TABLE SubscriptionsDownloadSettings ADD downloadLiked BOOL DEFAULT FALSE",
          "ALTER TABLE Subscriptions ADD earliestLikedMediaReached BOOL"}},
        {10, {"ALTER TABLE Subscriptions ADD isLikedPrivate BOOL"}},
        {11,
         {"CREATE TABLE IF NOT EXISTS StorableMediaItems (databaseId BLOB NOT NULL PRIMARY KEY, type INT, "
          "recordingDate INT, height INT, width INT, relativePath TEXT, coverRelativePath TEXT) WITHOUT ROWID",
          "ALTER TABLE MediaItems RENAME COLUMN createdDate TO postingDate",
          "ALTER TABLE MediaItems RENAME COLUMN downloadedDate TO recordingDate"}},
        {12,
         {"ALTER TABLE MediaItems ADD attributes TEXT DEFAULT '{}'",
          "ALTER TABLE StorableMediaItems ADD attributes TEXT DEFAULT '{}'"}},
        {13, splitTypeColumn({"MediaItems", "StorableMediaItems"})},
        {14,
         {"ALTER TABLE SubscriptionsDownloadSettings ADD downloadFavorites BOOL DEFAULT FALSE",
          "ALTER TABLE Subscriptions ADD earliestFavoritesMediaReached BOOL",
          "ALTER TABLE Subscriptions ADD isFavoritesPrivate BOOL"}},
    };
}

} // namespace

std::vector<std::string> creationStatements()
{
    // In an upgraded table the added columns stand last, and some have a default that is absent
    // here, such as '{}' for attributes. Statements on these tables therefore have to name their
    // columns.
    return {
        "CREATE TABLE IF NOT EXISTS Subscriptions (databaseId BLOB PRIMARY KEY, type INT, name TEXT, id TEXT, "
        "subscribedDate INT, lastUpdateDate INT, earliestMediaReached BOOL, earliestLikedMediaReached BOOL, "
        "earliestFavoritesMediaReached BOOL, fullyDownloaded BOOL, isPrivate BOOL, isLikedPrivate BOOL, "
        "isFavoritesPrivate BOOL, attributes TEXT) WITHOUT ROWID",

        "CREATE TABLE IF NOT EXISTS StorableMediaItems (databaseId BLOB NOT NULL PRIMARY KEY, mediaType INT, "
        "sourceType INT, recordingDate INT, height INT, width INT, relativePath TEXT, coverRelativePath TEXT, "
        "attributes TEXT) WITHOUT ROWID",

        "CREATE TABLE IF NOT EXISTS MediaItems (databaseId BLOB PRIMARY KEY, subscriptionDatabaseId BLOB, "
        "mediaType INT, sourceType INT, id TEXT, authorName TEXT, description TEXT, postingDate INT, "
        "recordingDate INT, height INT, width INT, relativePath TEXT, coverRelativePath TEXT, downloaded BOOL, "
        "coverDownloaded BOOL, attributes TEXT, "
        "FOREIGN KEY(subscriptionDatabaseId) REFERENCES Subscriptions(databaseId)) WITHOUT ROWID",

        "CREATE TABLE IF NOT EXISTS SubscriptionsDownloadSettings (subscriptionDatabaseId BLOB UNIQUE, fromDate INT, "
        "toDate INT, ignoreDepthLimit BOOL, downloadFeed BOOL, downloadLiked BOOL, downloadFavorites BOOL, "
        "FOREIGN KEY(subscriptionDatabaseId) REFERENCES Subscriptions(databaseId))",
    };
}

std::vector<std::string> indexStatements()
{
    // `IF NOT EXISTS` compares only the name, so a changed definition under an old name would not
    // reach existing files.
    return {
        "CREATE INDEX IF NOT EXISTS MediaItems_subscriptionDatabaseId ON MediaItems(subscriptionDatabaseId)",
        createSettingsIndex,
    };
}

std::vector<std::string> migrationStatements(int fromVersion, int toVersion)
{
    std::vector<std::string> statements;
    for (const Step& step : steps()) {
        // The start is excluded and the end included: 11 to 14 takes steps 12, 13 and 14. Equal
        // versions give an empty list.
        if (fromVersion < step.toVersion && step.toVersion <= toVersion)
            statements.insert(statements.end(), step.statements.begin(), step.statements.end());
    }
    return statements;
}

} // namespace corvane::dravelin::schema
