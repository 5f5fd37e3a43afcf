/*
 * Points the database at its default file when constructed, and turns the last recorded failure,
 * with the path in force, into the message shown to the user.
 */
#include <AppUtils/main/MainViewModelWithAppDb.h>

#include <AppUtils/DataFolder.h>
#include <AppUtils/main/AppDatabaseOutcome.h>

namespace AppUtils::Qml {

MainViewModelWithAppDb::MainViewModelWithAppDb(MainServices services, const QString& stage)
    : MainViewModel(std::move(services), stage)
{
    setAppDatabasePath(dataFolderPath("app.db"));
}

QVariantMap MainViewModelWithAppDb::appDatabaseMessage() const
{
    return AppDatabaseOutcome::message(m_appDatabaseFailure, appDatabasePath());
}

} // namespace AppUtils::Qml
