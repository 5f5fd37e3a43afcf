#pragma once

#include <AppUtils/main/ApplicationDatabase.h>

namespace AppUtils::Qml {

/// Every store is a table on the one connection.
class ApplicationDatabaseSQLite : public ApplicationDatabase
{
public:
    /// Throws what `Base::ApplicationDatabase` and the stores throw.
    explicit ApplicationDatabaseSQLite(const std::string& path);

    std::shared_ptr<Notification::Storage> notificationStorage() const override { return m_notificationStorage; }
    std::shared_ptr<Feedback::NewsStorage> newsStorage() const override { return m_newsStorage; }

private:
    const std::shared_ptr<Notification::Storage> m_notificationStorage;
    const std::shared_ptr<Feedback::NewsStorage> m_newsStorage;
};

} // namespace AppUtils::Qml
