#include "database/Database.h"

#include "database/DatabaseSchema.h"
#include "database/UnusableRow.h"

#include <corvane/sqlite/Metadata.h>
#include <corvane/utils/MakeSharedHelper.h>

#include <boost/algorithm/string/join.hpp>
#include <boost/uuid/random_generator.hpp>

namespace corvane::dravelin {
namespace {

using sqlite::Connection;
using sqlite::Lock;

constexpr char versionKey[] = "version";
constexpr int noVersion = -1;

/// The statements that move one kind of entry, whose members are bound and read in the order of `columns`.
struct Table
{
    /// The first column is the key.
    Table(const char* tableName, const std::vector<std::string>& columns) : name(tableName)
    {
        std::vector<std::string> parameters;
        std::vector<std::string> assignments;
        for (const std::string& column : columns) {
            parameters.push_back("?" + std::to_string(parameters.size() + 1));
            assignments.push_back(column + " = " + parameters.back());
        }
        const std::string columnList = boost::join(columns, ", ");
        const std::string set = " SET " + boost::join(std::vector(assignments.begin() + 1, assignments.end()), ", ");

        select = "SELECT " + columnList + " FROM " + name;
        insert = "INSERT INTO " + name + " (" + columnList + ") VALUES (" + boost::join(parameters, ", ") + ")";
        update = "UPDATE " + name + set + " WHERE " + assignments.front();
        upsert = insert + " ON CONFLICT(" + columns.front() + ") DO UPDATE" + set;
    }

    std::string name;
    std::string select;
    std::string insert;
    std::string update;
    std::string upsert;
};

const Table subscriptions("Subscriptions",
                          {"databaseId", "type", "name", "id", "subscribedDate", "lastUpdateDate",
                           "earliestMediaReached", "earliestLikedMediaReached", "earliestFavoritesMediaReached",
                           "fullyDownloaded", "isPrivate", "isLikedPrivate", "isFavoritesPrivate", "attributes"});

const Table downloadSettings("SubscriptionsDownloadSettings",
                             {"subscriptionDatabaseId", "fromDate", "toDate", "ignoreDepthLimit", "downloadFeed",
                              "downloadLiked", "downloadFavorites"});

const Table mediaItems("MediaItems",
                       {"databaseId", "subscriptionDatabaseId", "mediaType", "sourceType", "id", "authorName",
                        "description", "postingDate", "recordingDate", "height", "width", "relativePath",
                        "coverRelativePath", "downloaded", "coverDownloaded", "attributes"});

const Table storableMediaItems("StorableMediaItems",
                               {"databaseId", "mediaType", "sourceType", "recordingDate", "height", "width",
                                "relativePath", "coverRelativePath", "attributes"});

DatabaseId newDatabaseId()
{
    return boost::uuids::random_generator()();
}

/// Hands every row that can be read to `consume`, in stored order, and leaves out the others.
template <typename Entry, typename Consumer>
void forEachRow(Connection& connection, const Table& table, Consumer consume)
{
    Lock lock(connection);
    std::size_t position = 1;
    for (const auto rows = connection.statement(lock, table.select)->reader(lock); !rows->isEnd();
         rows->next(lock), ++position) {
        std::optional<Entry> entry;
        try {
            entry = rows->read<Entry>(lock);
        } catch (...) {
            logUnusableRow(table.name, "number " + std::to_string(position), exceptionText());
            continue;
        }
        consume(std::move(*entry));
    }
}

template <typename Entry>
std::vector<Entry> allRows(Connection& connection, const Table& table)
{
    std::vector<Entry> entries;
    forEachRow<Entry>(connection, table, [&](Entry&& entry) { entries.push_back(std::move(entry)); });
    return entries;
}

template <typename Values>
void execute(Connection& connection, const std::string& sql, const Values& values)
{
    Lock lock(connection);
    const auto statement = connection.statement(lock, sql);
    statement->bind(lock, values);
    statement->execute(lock);
}

/// Not an upsert: a late write must not bring back a row that the user has removed.
template <typename Entry>
DatabaseId writeRow(Connection& connection, const Table& table, Entry& entry)
{
    const bool isNew = !entry.databaseId;
    if (isNew)
        entry.databaseId = newDatabaseId();
    execute(connection, isNew ? table.insert : table.update, entry);
    return *entry.databaseId;
}

} // namespace

std::shared_ptr<Database> Database::create(const std::string& path)
{
    return std::make_shared<MakeSharedHelper<Database>>(path);
}

// Every use of the connection holds its lock, so SQLite's own mutex would only add a lock and an unlock to each
// column read: a fifth of the time that a large library takes to load.
Database::Database(const std::string& path)
    : m_connection(Connection::open(path, sqlite::ReadWrite | sqlite::Create | sqlite::NoMutex))
{
    setPragmas();
    bringUpToDate();
}

void Database::setPragmas()
{
    // With the exclusive mode chosen before WAL, SQLite needs no shared-memory file beside the database.
    for (const char* pragma : {"PRAGMA locking_mode = EXCLUSIVE", "PRAGMA synchronous = NORMAL",
                               "PRAGMA foreign_keys = ON", "PRAGMA journal_mode = WAL", "PRAGMA temp_store = MEMORY"})
        m_connection->execute(pragma);
}

void Database::bringUpToDate()
{
    Lock lock(*m_connection);
    const auto metadata = m_connection->metadata(lock);
    const int version = metadata->get(lock, versionKey, noVersion);
    if (version > schema::currentVersion)
        throw DatabaseVersionDowngradingException();

    const auto transaction = m_connection->transaction(lock);
    for (const std::string& statement : version == noVersion
                                            ? schema::creationStatements()
                                            : schema::migrationStatements(version, schema::currentVersion))
        m_connection->execute(lock, statement);
    metadata->set(lock, versionKey, schema::currentVersion);
    transaction->commit(lock);
}

MediaItemEntries Database::loadMediaItems() const
{
    MediaItemEntries entries;
    forEachRow<DatabaseDownloadableMediaItemEntry>(*m_connection, mediaItems, [&](auto&& entry) {
        entries[entry.subscriptionDatabaseId].push_back(std::move(entry));
    });
    return entries;
}

DownloadSettingsEntries Database::loadDownloadSettings() const
{
    DownloadSettingsEntries entries;
    forEachRow<DatabaseSubscriptionsDownloadSettingsEntry>(
        *m_connection, downloadSettings, [&](const auto& entry) { entries[entry.subscriptionDatabaseId] = entry; });
    return entries;
}

std::vector<DatabaseSubscriptionEntry> Database::loadSubscriptions() const
{
    return allRows<DatabaseSubscriptionEntry>(*m_connection, subscriptions);
}

std::vector<DatabaseStorableMediaItemEntry> Database::loadStorableMediaItems() const
{
    return allRows<DatabaseStorableMediaItemEntry>(*m_connection, storableMediaItems);
}

DatabaseId Database::writeMediaItem(DatabaseDownloadableMediaItemEntry entry)
{
    return writeRow(*m_connection, mediaItems, entry);
}

DatabaseId Database::writeStorableMediaItem(DatabaseStorableMediaItemEntry entry)
{
    return writeRow(*m_connection, storableMediaItems, entry);
}

DatabaseId Database::writeSubscription(DatabaseSubscriptionEntry entry,
                                       DatabaseSubscriptionsDownloadSettingsEntry settings)
{
    Lock lock(*m_connection);
    const auto transaction = m_connection->transaction(lock);
    settings.subscriptionDatabaseId = writeRow(*m_connection, subscriptions, entry);
    execute(*m_connection, downloadSettings.upsert, settings);
    transaction->commit(lock);
    return settings.subscriptionDatabaseId;
}

std::optional<std::vector<DatabaseId>> Database::writeSubscriptions(std::vector<SubscriptionRows> rows,
                                                                    const Proceed& proceed)
{
    Lock lock(*m_connection);
    const auto transaction = m_connection->transaction(lock);
    std::vector<DatabaseId> ids;
    ids.reserve(rows.size());
    for (auto& [entry, settings] : rows) {
        // Released uncommitted, the transaction rolls back.
        if (!proceed(ids.size()))
            return std::nullopt;
        entry.databaseId.reset();
        settings.subscriptionDatabaseId = writeRow(*m_connection, subscriptions, entry);
        execute(*m_connection, downloadSettings.insert, settings);
        ids.push_back(settings.subscriptionDatabaseId);
    }
    transaction->commit(lock);
    return ids;
}

void Database::removeSubscription(const DatabaseId& id)
{
    Lock lock(*m_connection);
    const auto transaction = m_connection->transaction(lock);
    // In the order that the foreign keys demand.
    for (const char* sql : {"DELETE FROM MediaItems WHERE subscriptionDatabaseId = ?",
                            "DELETE FROM SubscriptionsDownloadSettings WHERE subscriptionDatabaseId = ?",
                            "DELETE FROM Subscriptions WHERE databaseId = ?"})
        execute(*m_connection, sql, std::tie(id));
    transaction->commit(lock);
}

void Database::removeAllSingleMediaItems()
{
    m_connection->execute("DELETE FROM MediaItems WHERE subscriptionDatabaseId IS NULL");
}

void Database::removeAllStorableMediaItems()
{
    m_connection->execute("DELETE FROM StorableMediaItems");
}

} // namespace corvane::dravelin
