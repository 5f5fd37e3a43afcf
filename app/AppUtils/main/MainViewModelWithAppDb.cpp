#include <AppUtils/main/MainViewModelWithAppDb.h>

#include <AppUtils/DataFolder.h>

namespace AppUtils::Qml {

MainViewModelWithAppDb::MainViewModelWithAppDb(MainServices services, const QString& stage)
    : MainViewModel(std::move(services), stage)
{
    setAppDatabasePath(dataFolderPath("app.db"));
}

} // namespace AppUtils::Qml
