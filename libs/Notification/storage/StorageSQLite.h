#pragma once

#include <Base/log/Logger.h>
#include <Notification/LogChannel.h>
#include <Notification/storage/Storage.h>

#include <memory>

namespace corvane::sqlite {
class Connection;
}

namespace Notification {

/// The table "Notifications" of the application's database. Every call takes the connection's lock.
class StorageSQLite : public Storage
{
public:
    /// Creates the table if it is missing. Throws if the schema's version cannot be read.
    explicit StorageSQLite(std::shared_ptr<corvane::sqlite::Connection> connection);

    boost::uuids::uuid add(const StorageEntry& entry) override;
    /// By title, descending. A row that cannot be read is left out.
    std::vector<StorageEntry> load() override;
    boost::uuids::uuid update(const StorageEntry& entry) override;
    void remove(const boost::uuids::uuid& id) override;
    void clear() override;
    void migrate(int fromVersion, int toVersion) override;

private:
    /// Runs `operation` under the connection's lock and logs what it throws.
    template <typename Operation>
    void attempt(Operation operation);

    std::shared_ptr<corvane::sqlite::Connection> m_connection;
    Base::Logger<LogChannel, StorageSQLite> m_log;
};

} // namespace Notification
