#pragma once

#include <Feedback/FeedbackChannel.h>
#include <Feedback/news/NewsStorage.h>

#include <Base/log/Logger.h>

#include <memory>
#include <string>

namespace corvane::sqlite {
class Connection;
}

namespace Feedback {

/// One row of table News: the story's id as braced text, and its state.
struct NewsFragmentDatabaseEntry
{
    std::string id;
    int state = 0;
};

/// The news store in table News of the application database, whose connection it shares. Version 1 of the
/// table called the state `watched`; opening it migrates it, and a migration that fails leaves it as it was.
class StorageSQLite : public NewsStorage
{
public:
    static constexpr int currentVersion = 2;

    explicit StorageSQLite(std::shared_ptr<corvane::sqlite::Connection> connection);

    std::optional<int> state(const QUuid& id) override;
    void setState(const QUuid& id, int state) override;
    void migrate(int fromVersion, int toVersion) override;

    std::optional<NewsFragmentDatabaseEntry> readState(const QUuid& id);
    void writeState(const NewsFragmentDatabaseEntry& entry);

private:
    int storedVersion();
    /// The version of the table now: the current one if it had to be made.
    int createTable(int version);
    void stampVersion();

    const std::shared_ptr<corvane::sqlite::Connection> m_connection;
    Base::Logger<FeedbackChannel, StorageSQLite> m_log;
};

} // namespace Feedback
