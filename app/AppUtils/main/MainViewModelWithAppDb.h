#pragma once

#include <AppUtils/main/MainViewModel.h>

#include <QVariantMap>

namespace AppUtils::Qml {

/// A main view model with an application database, by default "app.db" in the application's data folder. Without such
/// a folder the default path is empty.
// Its base is named in full: the type description that qmllint reads finds a base by its full name only.
class MainViewModelWithAppDb : public AppUtils::Qml::MainViewModel
{
    Q_OBJECT

public:
    /// Why the database could not be opened, as far as the user can act on it.
    enum AppDatabaseFailure
    {
        OtherFailure = 0,
        ForeignFile = 1, ///< The file is another program's database, and is left as it is.
        FileInUse = 2,   ///< Another program holds the file.
        NotWritable = 3, ///< The file or its folder cannot be written.
        Damaged = 4,     ///< The file is damaged: it stays as it is until `resetAppDatabase` moves it aside.
    };
    Q_ENUM(AppDatabaseFailure)

    /// What a button of the message of a failure does.
    enum AppDatabaseAction
    {
        /// Goes on without the database.
        AppDatabaseContinueAction,
        /// `resetAppDatabase`.
        AppDatabaseMoveAsideAction,
        /// Asks for another output folder.
        AppDatabaseChooseFolderAction,
    };
    Q_ENUM(AppDatabaseAction)

    MainViewModelWithAppDb(MainServices services, const QString& stage);

    /// True once loading the database has failed for good, and notifications and news have nowhere to be kept.
    Q_INVOKABLE bool appDatabaseFailed() const { return m_appDatabaseFailed; }
    /// Why the last attempt failed: an `AppDatabaseFailure`.
    Q_INVOKABLE int appDatabaseFailure() const { return m_appDatabaseFailure; }
    Q_INVOKABLE QString appDatabaseFile() const { return appDatabasePath(); }
    /// The message that tells the last failure: see `AppDatabaseOutcome::message`.
    Q_INVOKABLE QVariantMap appDatabaseMessage() const;

signals:
    /// Emitted from the event loop, once for each attempt that failed. The code is SQLite's, the system's, or -1.
    void appDbLoadingFailed(int errorCode, QString errorMessage);

protected:
    /// The database closes with its last holder.
    void releaseAppDatabase() override { m_database.reset(); }

    std::shared_ptr<ApplicationDatabase> m_database;
    bool m_appDatabaseFailed = false;
    AppDatabaseFailure m_appDatabaseFailure = OtherFailure;
};

} // namespace AppUtils::Qml
