/*
 * Opens the database through the base class, then builds both stores on its connection, which is
 * ready because bases are constructed before members.
 */
#include <AppUtils/main/ApplicationDatabaseSQLite.h>

#include <Feedback/news/StorageSQLite.h>
#include <Notification/storage/StorageSQLite.h>

namespace AppUtils::Qml {

ApplicationDatabaseSQLite::ApplicationDatabaseSQLite(const std::string& path)
    : ApplicationDatabase(path, {"Notifications", "News", "meta"}),
      m_notificationStorage(std::make_shared<Notification::StorageSQLite>(connection())),
      m_newsStorage(std::make_shared<Feedback::StorageSQLite>(connection()))
{}

} // namespace AppUtils::Qml
