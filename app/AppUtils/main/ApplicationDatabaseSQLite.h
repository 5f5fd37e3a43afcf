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

private:
    const std::shared_ptr<Notification::Storage> m_notificationStorage;
};

} // namespace AppUtils::Qml
