#pragma once

#include <AppUtils/main/AppDbError.h>
#include <AppUtils/main/MainViewModelWithAppDb.h>

#include <optional>

namespace AppUtils::Qml {

/// The base of a product's main view model: its database is an `ApplicationDatabaseSQLite`. It is opened off the
/// window's thread, as opening waits for the disk; its stores reach their users once it is open.
// Its base is named in full: the type description that qmllint reads finds a base by its full name only.
class MainViewModelWithDefaultAppDb : public AppUtils::Qml::MainViewModelWithAppDb
{
    Q_OBJECT

public:
    using MainViewModelWithAppDb::MainViewModelWithAppDb;
    ~MainViewModelWithDefaultAppDb() override;

    /// If the web engine keeps its Unicode data in a file and that file is gone, tells the user and ends the process.
    /// Otherwise true.
    static bool checkIcuDataFile();

    /// Moves a damaged database aside, under a name of its own, and begins opening a new one in its place, which
    /// `appDbLoadingFailed` tells if it fails. False, and nothing is moved, unless the last attempt found the file
    /// damaged.
    Q_INVOKABLE bool resetAppDatabase();

    /// True from the start of an opening until the database is open or has failed.
    bool appDatabaseOpening() const { return m_openingNumber != m_answeredOpening; }

protected:
    /// Begins opening the database. Call it once the path is final. After a failure the file stays as it is: a
    /// damaged one is moved aside only when the user, told of it, asks for it.
    void loadAppDatabase();

    /// Releases the database that is open, and begins opening the one at the path.
    void createAppDb() override;
    /// Takes the stores away from their users first.
    void releaseAppDatabase() override;
    std::shared_ptr<ApplicationDatabase> appDatabase() const override { return m_database; }

private:
    /// Only the answer of the latest opening counts.
    void onAppDatabaseOpened(quint64 opening, std::shared_ptr<ApplicationDatabase> database,
                             std::optional<AppDbError> error, AppDatabaseFailure failure);
    void attachStores();
    void reportAppDbError(const AppDbError& error, const QString& where);

    quint64 m_openingNumber = 0;
    quint64 m_answeredOpening = 0;
};

} // namespace AppUtils::Qml
