#pragma once

#include <AppUtils/main/MainViewModel.h>

namespace AppUtils::Qml {

/// A main view model with an application database, by default "app.db" in the application's data folder. Without such
/// a folder the default path is empty.
class MainViewModelWithAppDb : public MainViewModel
{
    Q_OBJECT

public:
    MainViewModelWithAppDb(MainServices services, const QString& stage);

    /// True once loading the database has failed for good, and notifications and news have nowhere to be kept.
    Q_INVOKABLE bool appDatabaseFailed() const { return m_appDatabaseFailed; }

signals:
    /// Emitted from the event loop, once for each attempt that failed. The code is SQLite's, the system's, or -1.
    void appDbLoadingFailed(int errorCode, QString errorMessage);

protected:
    /// The database closes with its last holder.
    void releaseAppDatabase() override { m_database.reset(); }

    std::shared_ptr<ApplicationDatabase> m_database;
    bool m_appDatabaseFailed = false;
};

} // namespace AppUtils::Qml
