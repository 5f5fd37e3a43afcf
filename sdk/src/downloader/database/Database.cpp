#include "database/Database.h"

#include "database/DatabaseSchema.h"
#include "database/LibraryFault.h"
#include "database/UnusableRow.h"

#include <corvane/sqlite/Metadata.h>
#include <corvane/utils/Filesystem.h>
#include <corvane/utils/MakeSharedHelper.h>

#include <boost/algorithm/string/join.hpp>
#include <boost/exception/diagnostic_information.hpp>
#include <boost/uuid/random_generator.hpp>

#include <unistd.h>

#include <charconv>
#include <cstring>
#include <filesystem>

namespace corvane::dravelin {
namespace {

namespace fs = std::filesystem;
using sqlite::Connection;
using sqlite::Lock;
using Fault = LibraryFault::Kind;

constexpr char versionKey[] = "version";
constexpr int noVersion = -1;
constexpr const char* journalSuffix = libraryJournalSuffixes[0];
constexpr int noIntegrityLimit = -1;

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

// The tables are made once and never destroyed: a write that the end's deadline left running on its own thread still
// reads their statements while the process's static objects go.
const Table& subscriptions =
    *new Table("Subscriptions", {"databaseId", "type", "name", "id", "subscribedDate", "lastUpdateDate",
                                 "earliestMediaReached", "earliestLikedMediaReached", "earliestFavoritesMediaReached",
                                 "fullyDownloaded", "isPrivate", "isLikedPrivate", "isFavoritesPrivate", "attributes"});

const Table& downloadSettings =
    *new Table("SubscriptionsDownloadSettings", {"subscriptionDatabaseId", "fromDate", "toDate", "ignoreDepthLimit",
                                                 "downloadFeed", "downloadLiked", "downloadFavorites"});

/// A row of `downloadSettings` in the order of its columns, which hold each source as a flag of its own.
using SettingsColumns =
    std::tuple<DatabaseId, std::optional<std::int64_t>, std::optional<std::int64_t>, bool, bool, bool, bool>;

SettingsColumns settingsColumns(const DatabaseSubscriptionsDownloadSettingsEntry& entry)
{
    const DownloadSettings& settings = entry.settings;
    return {entry.subscriptionDatabaseId,
            settings.fromDate,
            settings.toDate,
            settings.ignoreDepthLimit,
            settings.sources.contains(MediaSourceType::Feed),
            settings.sources.contains(MediaSourceType::Liked),
            settings.sources.contains(MediaSourceType::Favorites)};
}

DatabaseSubscriptionsDownloadSettingsEntry settingsEntry(const SettingsColumns& columns)
{
    const auto& [id, fromDate, toDate, ignoreDepthLimit, feed, liked, favorites] = columns;
    return {id, {selectedSources(feed, liked, favorites), ignoreDepthLimit, fromDate, toDate}};
}

const Table& mediaItems =
    *new Table("MediaItems", {"databaseId", "subscriptionDatabaseId", "mediaType", "sourceType", "id", "authorName",
                              "description", "postingDate", "recordingDate", "height", "width", "relativePath",
                              "coverRelativePath", "downloaded", "coverDownloaded", "attributes"});

const Table& storableMediaItems =
    *new Table("StorableMediaItems", {"databaseId", "mediaType", "sourceType", "recordingDate", "height", "width",
                                      "relativePath", "coverRelativePath", "attributes"});

/// A key that the reader refuses, as it refuses every uuid that is not 16 bytes long.
std::string unusableKey(const std::string& column)
{
    return "IFNULL(length(CAST(" + column + " AS BLOB)), 0) != 16";
}

DatabaseId newDatabaseId()
{
    return boost::uuids::random_generator()();
}

/// Hands every row that can be read to `consume`, in stored order, and leaves out the others, each of which is shown
/// to `leftOut` while it is the reader's row. One entry holds each row in turn, so that the texts of a row take the
/// memory of the row before, and each of its fields is read anew.
template <typename Entry, typename Consumer, typename LeftOut = void (*)(const sqlite::DataReader&, Lock&)>
void forEachRow(
    Connection& connection, const Table& table, Consumer consume,
    LeftOut leftOut = [](const sqlite::DataReader&, Lock&) {})
{
    Lock lock(connection);
    std::size_t position = 1;
    Entry entry;
    for (const auto rows = connection.statement(lock, table.select)->reader(lock); !rows->isEnd();
         rows->next(lock), ++position) {
        try {
            rows->get(lock, entry);
        } catch (...) {
            logUnusableRow(table.name, "number " + std::to_string(position), exceptionText());
            leftOut(*rows, lock);
            continue;
        }
        consume(entry);
    }
}

/// The positions of the columns of `mediaItems` that a row left out may still tell.
constexpr int itemKeyColumn = 0;
constexpr int itemSubscriptionColumn = 1;
constexpr int itemMediaIdColumn = 4;

/// The column as a key, or nothing if it is NULL or no key, as the reader takes it.
std::optional<DatabaseId> keyOf(const sqlite::DataReader& row, Lock& lock, int column)
{
    std::optional<DatabaseId> key;
    try {
        row.get(lock, column, key);
    } catch (const std::runtime_error&) {
        key.reset();
    }
    return key;
}

template <typename Entry>
std::vector<Entry> allRows(Connection& connection, const Table& table)
{
    std::vector<Entry> entries;
    forEachRow<Entry>(connection, table, [&](Entry& entry) { entries.push_back(std::move(entry)); });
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

int count(Connection& connection, Lock& lock, const std::string& query)
{
    return connection.statement(lock, query)->reader(lock)->read<int>(lock);
}

/// Throws unless the file, opened and not yet changed, holds a library or nothing at all. The first read takes the
/// file's lock and replays a journal found beside it, in memory only.
void checkContents(Connection& connection, Lock& lock, bool journalFound)
{
    const int tables = count(connection, lock, "SELECT count(*) FROM sqlite_master WHERE type = 'table'");
    // Nothing in it, or only the empty version table: a library whose making was cut short.
    if (tables == 0 || (tables == 1 && connection.has_table(lock, "meta") &&
                        count(connection, lock, "SELECT count(*) FROM meta") == 0))
        return;
    if (!connection.has_table(lock, "meta") ||
        count(connection, lock, "SELECT count(*) FROM meta WHERE name = 'version' AND value IS NOT NULL") == 0)
        throw LibraryFault(Fault::NotALibrary, "the database has tables of its own and no library version");
    // A journal that belongs to another file, or to an older state of this one, reads as damage.
    std::string problems;
    if (journalFound && !connection.quick_integrity_check(lock, problems, noIntegrityLimit))
        throw LibraryFault(Fault::Damaged, "the database with its journal is damaged: " + problems);
}

/// Opens a file that exists, and checks what it is before anything may write to it. Only SQLite opens the file: closing
/// any other descriptor of it would drop the locks that this process holds on it.
std::shared_ptr<Connection> openExisting(const std::string& path, bool journalFound)
{
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        throw LibraryFault(Fault::NotALibrary, "the database is no file");
    if (fs::file_size(path, error) == 0)
        throw LibraryFault(Fault::Damaged, "the database file is empty");

    std::shared_ptr<Connection> connection = Connection::open(path, sqlite::ReadWrite | sqlite::NoMutex);
    try {
        Lock lock(*connection);
        connection->setCheckpointOnClose(lock, false);
        connection->execute(lock, "PRAGMA locking_mode = EXCLUSIVE");
        checkContents(*connection, lock, journalFound);
        connection->setCheckpointOnClose(lock, true);
        return connection;
    } catch (...) {
        connection.reset();
        // The read made an empty journal where there was none.
        if (!journalFound && fs::file_size(path + journalSuffix, error) == 0)
            fs::remove(path + journalSuffix, error);
        throw;
    }
}

// Every use of the connection holds its lock, so SQLite's own mutex would only add a lock and an unlock to each
// column read: a fifth of the time that a large library takes to load.
std::shared_ptr<Connection> openLibraryFile(const std::string& path)
{
    std::error_code error;
    // SQLite would fail to open either as it fails for a folder that it cannot write to. The journal of a change in
    // the older form, "-journal", is read at the start as well, where an interrupted change left one.
    for (const char* const suffix : libraryJournalSuffixes) {
        const std::string journal = path + suffix;
        const fs::file_status status = fs::symlink_status(journal, error);
        if (!fs::exists(status))
            continue;
        if (!fs::is_regular_file(status))
            throw LibraryFault(Fault::JournalNotAFile, "the database's journal " + journal + " is no file");
        if (::access(journal.c_str(), R_OK | W_OK) != 0)
            throw LibraryFault(Fault::JournalNotWritable,
                               "the database's journal " + journal + " cannot be written: " + std::strerror(errno));
    }
    if (filesystem::isLinkLeadingOut(path))
        throw LibraryFault(Fault::LinkLeadingOut, "the library " + path + " is a link that leads out of its folder");
    const bool journalFound = fs::exists(fs::symlink_status(path + journalSuffix, error));
    if (fs::exists(fs::symlink_status(path, error)))
        return openExisting(path, journalFound);
    // SQLite would replay it into the new file.
    if (journalFound)
        throw LibraryFault(Fault::Damaged, "the database's journal is there without the database");
    return Connection::open(path, sqlite::ReadWrite | sqlite::Create | sqlite::NoMutex);
}

/// Removes the empty file, and journal, that SQLite made for a library whose making failed at once, as on a full
/// disk: the next start would take an empty file for a damaged library.
void removeUnmade(const std::string& path)
{
    std::error_code error;
    for (const std::string& file : {path + journalSuffix, path})
        if (fs::is_regular_file(fs::symlink_status(file, error)) && fs::file_size(file, error) == 0)
            fs::remove(file, error);
}

/// What the user can be told of a failure of SQLite; other failures are thrown as they are.
std::optional<Fault> faultOf(const sqlite::sqlite_error& failure)
{
    using enum sqlite::ResultCode;
    switch (sqlite::resultCode(failure)) {
    case Busy:
    case Locked:
        return Fault::InUse;
    case ReadOnly:
    case Permission:
    case CannotOpen:
        return Fault::NotWritable;
    case Corrupt:
    case NotADatabase:
        return Fault::Damaged;
    case Full:
        return Fault::DiskFull;
    default:
        return std::nullopt;
    }
}

/// The library's version; `noVersion` for a library whose making was cut short before it was stored. Throws for a
/// value that no version of the program wrote, which SQLite would read as version 0.
int versionOf(sqlite::Metadata& metadata, Lock& lock)
{
    const std::string text = metadata.get<std::string>(lock, versionKey, {});
    if (text.empty() && !metadata.contains(lock, versionKey))
        return noVersion;
    int version = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), version);
    if (error != std::errc() || end != text.data() + text.size() || version < 1)
        throw LibraryFault(Fault::Damaged, "the library's version '" + text + "' is no version");
    return version;
}

} // namespace

std::shared_ptr<Database> Database::create(const std::string& path)
{
    std::error_code error;
    const bool wasThere = fs::exists(fs::symlink_status(path, error));
    try {
        return std::make_shared<MakeSharedHelper<Database>>(path);
    } catch (const sqlite::sqlite_error& failure) {
        if (!wasThere)
            removeUnmade(path);
        if (const std::optional<Fault> fault = faultOf(failure))
            throw LibraryFault(*fault, boost::diagnostic_information(failure));
        throw;
    }
}

Database::Database(const std::string& path) : m_connection(openLibraryFile(path))
{
    setPragmas();
    bringUpToDate();
}

void Database::checkpointBeforeTheEnd()
{
    Lock lock(*m_connection);
    m_connection->execute(lock, "PRAGMA wal_checkpoint(TRUNCATE)");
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
    const int version = versionOf(*metadata, lock);
    if (version > schema::currentVersion)
        throw DatabaseVersionDowngradingException();

    const auto transaction = m_connection->transaction(lock);
    std::vector<std::string> statements = version == noVersion
                                              ? schema::creationStatements()
                                              : schema::migrationStatements(version, schema::currentVersion);
    const std::vector<std::string> indexes = schema::indexStatements();
    statements.insert(statements.end(), indexes.begin(), indexes.end());
    for (const std::string& statement : statements)
        m_connection->execute(lock, statement);
    metadata->set(lock, versionKey, schema::currentVersion);
    transaction->commit(lock);
}

HeldItems Database::loadMediaItems(const MediaItemConsumer& consume) const
{
    HeldItems held;
    const auto holdIfKeyUnusable = [&](const sqlite::DataReader& row, Lock& lock) {
        if (keyOf(row, lock, itemKeyColumn))
            return;
        if (const std::optional<DatabaseId> subscription = keyOf(row, lock, itemSubscriptionColumn)) {
            std::string mediaId;
            row.get(lock, itemMediaIdColumn, mediaId);
            held.emplace_back(*subscription, std::move(mediaId));
        }
    };
    // The key is the table's primary key, which SQLite keeps from being NULL: every row with a key that cannot be
    // read is one that the reader leaves out.
    forEachRow<DatabaseDownloadableMediaItemEntry>(*m_connection, mediaItems, consume, holdIfKeyUnusable);
    return held;
}

DownloadSettingsEntries Database::loadDownloadSettings() const
{
    DownloadSettingsEntries entries;
    forEachRow<SettingsColumns>(*m_connection, downloadSettings, [&](const SettingsColumns& columns) {
        DatabaseSubscriptionsDownloadSettingsEntry entry = settingsEntry(columns);
        entries[entry.subscriptionDatabaseId] = std::move(entry);
    });
    return entries;
}

std::size_t Database::countUnusableDownloadSettings() const
{
    Lock lock(*m_connection);
    const std::string sql =
        "SELECT count(*) FROM " + downloadSettings.name + " WHERE " + unusableKey("subscriptionDatabaseId");
    return m_connection->statement(lock, sql)->reader(lock)->read<std::size_t>(lock);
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
                                       DatabaseSubscriptionsDownloadSettingsEntry settings, SettingsRow settingsRow)
{
    Lock lock(*m_connection);
    const auto transaction = m_connection->transaction(lock);
    settings.subscriptionDatabaseId = writeRow(*m_connection, subscriptions, entry);
    if (settingsRow == SettingsRow::ReplaceUnusable) {
        m_connection->execute(lock, "DELETE FROM " + downloadSettings.name + " WHERE rowid IN (SELECT rowid FROM " +
                                        downloadSettings.name + " WHERE " + unusableKey("subscriptionDatabaseId") +
                                        " LIMIT 1)");
    }
    if (settingsRow != SettingsRow::Keep)
        execute(*m_connection, downloadSettings.upsert, settingsColumns(settings));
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
        execute(*m_connection, downloadSettings.insert, settingsColumns(settings));
        ids.push_back(settings.subscriptionDatabaseId);
    }
    transaction->commit(lock);
    return ids;
}

void Database::removeSubscriptions(const std::vector<DatabaseId>& ids)
{
    Lock lock(*m_connection);
    const auto transaction = m_connection->transaction(lock);
    for (const DatabaseId& id : ids)
        // In the order that the foreign keys demand.
        for (const char* sql : {"DELETE FROM MediaItems WHERE subscriptionDatabaseId = ?",
                                "DELETE FROM SubscriptionsDownloadSettings WHERE subscriptionDatabaseId = ?",
                                "DELETE FROM Subscriptions WHERE databaseId = ?"})
            execute(*m_connection, sql, std::tie(id));
    transaction->commit(lock);
    compactIfMostlyFree(lock);
}

void Database::compactIfMostlyFree(Lock& lock)
{
    // Below this a file is small enough as it is.
    constexpr std::size_t smallestCompacted = 256;
    const auto pragma = [&](const char* name) {
        return m_connection->statement(lock, std::string("PRAGMA ") + name)->reader(lock)->read<std::size_t>(lock);
    };
    const std::size_t pages = pragma("page_count");
    if (pages >= smallestCompacted && pragma("freelist_count") * 2 > pages)
        m_connection->execute(lock, "VACUUM");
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
