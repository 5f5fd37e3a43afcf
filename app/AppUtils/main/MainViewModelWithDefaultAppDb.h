#pragma once

#include <AppUtils/main/MainViewModelWithAppDb.h>

namespace AppUtils::Qml {

struct AppDbError;

/// The base of a product's main view model: its database is an `ApplicationDatabaseSQLite`.
class MainViewModelWithDefaultAppDb : public MainViewModelWithAppDb
{
    Q_OBJECT

public:
    using MainViewModelWithAppDb::MainViewModelWithAppDb;
    ~MainViewModelWithDefaultAppDb() override;

    /// If the web engine keeps its Unicode data in a file and that file is gone, tells the user and ends the process.
    /// Otherwise true.
    static bool checkIcuDataFile();

protected:
    /// `loadAppDb` with log lines around it. Call it once the path is final.
    void loadAppDatabase();
    /// Opens the database and hands its stores to those who use them. A damaged file is moved aside for a new one;
    /// after any other failure, such as a lock or a full disk, the file stays as it is.
    bool loadAppDb();

    void createAppDb() override;
    /// Takes the stores away from their users first.
    void releaseAppDatabase() override;
    std::shared_ptr<ApplicationDatabase> appDatabase() const override { return m_database; }

private:
    void attachStores();
    void reportAppDbError(const AppDbError& error, const QString& where);

    /// What the last `createAppDb` found.
    bool m_fileIsDamaged = false;
};

} // namespace AppUtils::Qml
