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

    /// Moves a damaged database aside, under a name of its own, and opens a new one in its place. False, and nothing
    /// is moved, unless the last attempt found the file damaged; false also when the new one fails.
    Q_INVOKABLE bool resetAppDatabase();

protected:
    /// `loadAppDb` with log lines around it. Call it once the path is final.
    void loadAppDatabase();
    /// Opens the database and hands its stores to those who use them. After a failure the file stays as it is: a
    /// damaged one is moved aside only when the user, told of it, asks for it.
    bool loadAppDb();

    void createAppDb() override;
    /// Takes the stores away from their users first.
    void releaseAppDatabase() override;
    std::shared_ptr<ApplicationDatabase> appDatabase() const override { return m_database; }

private:
    void attachStores();
    void reportAppDbError(const AppDbError& error, const QString& where);
};

} // namespace AppUtils::Qml
