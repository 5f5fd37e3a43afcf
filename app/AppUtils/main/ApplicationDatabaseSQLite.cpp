#include <AppUtils/main/ApplicationDatabaseSQLite.h>

#include <Notification/storage/StorageSQLite.h>

namespace AppUtils::Qml {

ApplicationDatabaseSQLite::ApplicationDatabaseSQLite(const std::string& path)
    : ApplicationDatabase(path), m_notificationStorage(std::make_shared<Notification::StorageSQLite>(connection()))
{}

} // namespace AppUtils::Qml
