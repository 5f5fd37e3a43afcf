#include <Notification/storage/StorageSQLite.h>

#include <corvane/sqlite/Metadata.h>

#include <boost/exception/diagnostic_information.hpp>
#include <boost/uuid/random_generator.hpp>

namespace Notification {
namespace {

using corvane::sqlite::Lock;

constexpr char versionKey[] = "NotificationsStorageVersion";
constexpr int currentVersion = 1;

// Existing databases declare the description as INT, so one that looks like a number is stored as a number.
constexpr char createSql[] = "CREATE TABLE IF NOT EXISTS Notifications (id BLOB PRIMARY KEY, title TEXT, "
                             "description INT, type INT, timestamp INT, attributes TEXT) WITHOUT ROWID";
constexpr char insertSql[] = "INSERT INTO Notifications (id,  title,  description,  type,  timestamp,  attributes)"
                             "VALUES                    (?,   ?,      ?,            ?,     ?,          ?)";
constexpr char updateSql[] =
    "UPDATE Notifications SET title = ?, description = ?, type = ?, timestamp = ?, attributes = ? WHERE id = ?";
constexpr char selectSql[] =
    "SELECT id, title, description, type, timestamp, attributes FROM Notifications ORDER BY title DESC";

const std::string noAttributes;

} // namespace

template <typename Operation>
void StorageSQLite::attempt(Operation operation)
{
    try {
        Lock lock(*m_connection);
        operation(lock);
    } catch (...) {
        m_log.error(
            QString("Error: %1").arg(QString::fromStdString(boost::current_exception_diagnostic_information())));
    }
}

StorageSQLite::StorageSQLite(std::shared_ptr<corvane::sqlite::Connection> connection)
    : m_connection(std::move(connection))
{
    const auto metadata = m_connection->metadata();
    int version = metadata->get(versionKey, -1);

    attempt([&](Lock& lock) {
        const auto transaction = m_connection->transaction(lock);
        const bool isNew = !m_connection->has_table(lock, "Notifications");
        if (isNew)
            m_connection->execute(lock, createSql);
        transaction->commit(lock);
        if (isNew)
            version = currentVersion;
    });
    if (version != currentVersion)
        StorageSQLite::migrate(version, currentVersion);
    attempt([&](Lock& lock) { metadata->set(lock, versionKey, currentVersion); });
}

boost::uuids::uuid StorageSQLite::add(const StorageEntry& entry)
{
    const boost::uuids::uuid id = entry.id ? *entry.id : boost::uuids::random_generator()();
    attempt([&](Lock& lock) {
        const auto insert = m_connection->statement(lock, insertSql);
        insert->bind(lock, std::tie(id, entry.title, entry.description, entry.type, entry.timestamp, noAttributes));
        insert->execute(lock);
    });
    return id;
}

std::vector<StorageEntry> StorageSQLite::load()
{
    std::vector<StorageEntry> entries;
    attempt([&](Lock& lock) {
        for (const auto row = m_connection->statement(lock, selectSql)->reader(lock); !row->isEnd(); row->next(lock))
            attempt([&](Lock& rowLock) { entries.push_back(row->read<StorageEntry>(rowLock)); });
    });
    return entries;
}

boost::uuids::uuid StorageSQLite::update(const StorageEntry& entry)
{
    if (!entry.id)
        return add(entry);

    attempt([&](Lock& lock) {
        const auto update = m_connection->statement(lock, updateSql);
        update->bind(lock,
                     std::tie(entry.title, entry.description, entry.type, entry.timestamp, noAttributes, entry.id));
        update->execute(lock);
    });
    return *entry.id;
}

void StorageSQLite::remove(const boost::uuids::uuid& id)
{
    attempt([&](Lock& lock) {
        const auto erase = m_connection->statement(lock, "DELETE FROM Notifications WHERE id = ?");
        erase->bind(lock, 0, id);
        erase->execute(lock);
    });
}

void StorageSQLite::clear()
{
    attempt([&](Lock& lock) { m_connection->execute(lock, "DELETE FROM Notifications"); });
}

void StorageSQLite::migrate(int /*fromVersion*/, int /*toVersion*/)
{
    // The schema has had only one version so far.
}

} // namespace Notification
