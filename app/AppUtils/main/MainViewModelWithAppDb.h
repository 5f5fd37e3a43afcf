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

signals:
    /// Emitted from the event loop, once for each attempt that failed. The code is SQLite's, the system's, or -1.
    void appDbLoadingFailed(int errorCode, QString errorMessage);

protected:
    /// The database closes with its last holder.
    void releaseAppDatabase() override { m_database.reset(); }

    std::shared_ptr<ApplicationDatabase> m_database;
};

} // namespace AppUtils::Qml
