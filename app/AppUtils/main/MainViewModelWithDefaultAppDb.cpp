#include <AppUtils/main/MainViewModelWithDefaultAppDb.h>

#include <AppUtils/main/AppDbError.h>
#include <AppUtils/main/ApplicationDatabaseSQLite.h>
#include <AppUtils/main/IcuDataFile.h>
#include <Base/log/Log.h>
#include <Feedback/analytics/Analytics.h>
#include <Feedback/news/NewsCenter.h>
#include <Notification/Center.h>

#include <QFileInfo>

namespace AppUtils::Qml {
namespace {

MainViewModelWithAppDb::AppDatabaseFailure failureOf(const AppDbError& error, const QString& path, bool locked)
{
    using Failure = MainViewModelWithAppDb::AppDatabaseFailure;
    if (error.fileIsForeign || QFileInfo(path).isDir())
        return Failure::ForeignFile;
    if (locked)
        return Failure::FileInUse;
    if (error.fileIsDamaged)
        return Failure::Damaged;
    if (error.cannotWrite)
        return Failure::NotWritable;
    return Failure::OtherFailure;
}

} // namespace

MainViewModelWithDefaultAppDb::~MainViewModelWithDefaultAppDb()
{
    MainViewModelWithDefaultAppDb::releaseAppDatabase();
}

bool MainViewModelWithDefaultAppDb::checkIcuDataFile()
{
    if constexpr (PELMORA_SHIPS_ICU_DATA)
        requireIcuDataFile();
    return true;
}

void MainViewModelWithDefaultAppDb::loadAppDatabase()
{
    Base::Log::trace("start", "Attempt to loading app.db has started");
    m_appDatabaseFailed = !loadAppDb();
    Base::Log::trace("start", "Attempt to loading app.db Database has finished");
}

bool MainViewModelWithDefaultAppDb::loadAppDb()
{
    createAppDb();
    if (!appDatabase())
        return false;
    attachStores();
    return true;
}

bool MainViewModelWithDefaultAppDb::resetAppDatabase()
{
    if (appDatabase() || m_appDatabaseFailure != Damaged)
        return false;
    if (!backupAppDatabase()) {
        Base::Log::error("MainViewModelWithDefaultAppDb", "The damaged application database cannot be moved aside");
        Feedback::Analytics::addEvent("AppDatabase", "BackupFailed", "resetAppDatabase");
        return false;
    }
    m_appDatabaseFailed = !loadAppDb();
    return !m_appDatabaseFailed;
}

void MainViewModelWithDefaultAppDb::createAppDb()
{
    releaseAppDatabase();
    try {
        // For an empty path SQLite would make a temporary database, which looks fine and keeps nothing.
        if (appDatabasePath().isEmpty())
            throw std::runtime_error("There is no folder for the application database");
        m_database = std::make_shared<ApplicationDatabaseSQLite>(appDatabasePath().toStdString());
    } catch (...) {
        const AppDbError error = AppDbError::fromCurrentException();
        // A check that fails because another process holds the file says nothing of its content.
        m_appDatabaseFailure = failureOf(error, appDatabasePath(), AppDbError::isLocked(appDatabasePath()));
        reportAppDbError(error, "createAppDb");
    }
}

void MainViewModelWithDefaultAppDb::attachStores()
{
    Notification::Center::instance()->clearNotifications(/*clearDbEntries=*/false);
    Notification::Center::instance()->setStorage(appDatabase()->notificationStorage());
    if (auto* news = Feedback::NewsCenter::instance())
        news->setStorage(appDatabase()->newsStorage());
}

void MainViewModelWithDefaultAppDb::releaseAppDatabase()
{
    if (!m_database)
        return;
    if (auto* center = Notification::Center::instance())
        center->setStorage(nullptr);
    if (auto* news = Feedback::NewsCenter::instance())
        news->setStorage(nullptr);
    MainViewModelWithAppDb::releaseAppDatabase();
}

void MainViewModelWithDefaultAppDb::reportAppDbError(const AppDbError& error, const QString& where)
{
    Base::Log::error("MainViewModelWithDefaultAppDb", QString("%1:%2").arg(where, error.details));
    Feedback::Analytics::addEvent("Database", QString("Open Failed (%1)").arg(where), error.details);
    QTimer::singleShot(0, this, [this, error] { emit appDbLoadingFailed(error.code, error.message); });
}

} // namespace AppUtils::Qml
