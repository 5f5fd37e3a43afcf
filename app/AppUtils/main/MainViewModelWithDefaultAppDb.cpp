#include <AppUtils/main/MainViewModelWithDefaultAppDb.h>

#include <AppUtils/main/ApplicationDatabaseSQLite.h>
#include <AppUtils/main/IcuDataFile.h>
#include <Base/core/Dispatch.h>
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
    createAppDb();
}

bool MainViewModelWithDefaultAppDb::resetAppDatabase()
{
    if (appDatabase() || appDatabaseOpening() || m_appDatabaseFailure != Damaged)
        return false;
    if (!backupAppDatabase()) {
        Base::Log::error("MainViewModelWithDefaultAppDb", "The damaged application database cannot be moved aside");
        Feedback::Analytics::addEvent("AppDatabase", "BackupFailed", "resetAppDatabase");
        return false;
    }
    createAppDb();
    return true;
}

void MainViewModelWithDefaultAppDb::createAppDb()
{
    releaseAppDatabase();
    // The notices of the database released stay with it; those that come while the next one opens are its own.
    if (auto* center = Notification::Center::instance())
        center->clearNotifications(/*clearDbEntries=*/false);
    m_appDatabaseFailed = false;
    const quint64 opening = ++m_openingNumber;
    auto opened = Base::Dispatch::executableInContextThread(
        this, Base::Dispatch::bind(&MainViewModelWithDefaultAppDb::onAppDatabaseOpened, this));
    Base::ApplicationDatabase::runInTurn([path = appDatabasePath(), opening, opened = std::move(opened)] {
        try {
            // For an empty path SQLite would make a temporary database, which looks fine and keeps nothing.
            if (path.isEmpty())
                throw std::runtime_error("There is no folder for the application database");
            opened(opening, std::make_shared<ApplicationDatabaseSQLite>(path.toStdString()), std::nullopt,
                   OtherFailure);
        } catch (...) {
            const AppDbError error = AppDbError::fromCurrentException();
            // A check that fails because another process holds the file says nothing of its content.
            opened(opening, nullptr, error, failureOf(error, path, AppDbError::isLocked(path)));
        }
    });
}

void MainViewModelWithDefaultAppDb::onAppDatabaseOpened(quint64 opening, std::shared_ptr<ApplicationDatabase> database,
                                                        std::optional<AppDbError> error, AppDatabaseFailure failure)
{
    if (opening != m_openingNumber)
        return;
    m_answeredOpening = opening;
    Base::Log::trace("start", "Attempt to loading app.db Database has finished");
    if (error) {
        m_appDatabaseFailed = true;
        m_appDatabaseFailure = failure;
        return reportAppDbError(*error, "createAppDb");
    }
    m_database = std::move(database);
    attachStores();
}

void MainViewModelWithDefaultAppDb::attachStores()
{
    Notification::Center::instance()->setStorage(appDatabase()->notificationStorage());
    if (auto* news = Feedback::NewsCenter::instance())
        news->setStorage(appDatabase()->newsStorage());
}

void MainViewModelWithDefaultAppDb::releaseAppDatabase()
{
    // An opening under way is given up: its database closes as it answers.
    m_answeredOpening = ++m_openingNumber;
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
    // At once, with the failure that it tells: the views tell it once, when the start is done, and a later signal
    // would tell it again.
    emit appDbLoadingFailed(error.code, error.message);
}

} // namespace AppUtils::Qml
