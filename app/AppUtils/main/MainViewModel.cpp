#include <AppUtils/main/MainViewModel.h>

#include <Base/log/Log.h>
#include <Mvvm/Dialog.h>

namespace AppUtils::Qml {

MainViewModel::MainViewModel(MainServices services, const QString& stage)
    : m_services(std::move(services)), m_stage(stage)
{}

MainViewModel::~MainViewModel() = default;

QString MainViewModel::backupFileName(const QString& path, int index)
{
    const QString suffix = QFileInfo(path).suffix();
    const QString extension = suffix.isEmpty() ? QString() : '.' + suffix;

    QStringList parts{path.chopped(extension.size()), QCoreApplication::applicationVersion(),
                      QDate::currentDate().toString(Qt::ISODate)};
    if (index > 0)
        parts.append(QString::number(index));
    return parts.join('_') + extension;
}

void MainViewModel::receiveAlert(const QString& message)
{
    processAlert(message);
    if (auto* host = Mvvm::Qml::Dialog::instance())
        host->showMainWindow();
    emit alertTriggered();
}

bool MainViewModel::backupAppDatabase()
{
    int index = 0;
    while (QFileInfo::exists(backupFileName(m_appDatabasePath, index)))
        ++index;
    const QString target = backupFileName(m_appDatabasePath, index);

    releaseAppDatabase();
    Base::Log::warning(QString("Backing up App Database from %1 to %2").arg(m_appDatabasePath, target));
    if (!QDir().rename(m_appDatabasePath, target))
        return false;

    // These hold the file's latest changes, and a new database must not take them for its own.
    for (const char* companion : {"-wal", "-shm", "-journal"})
        QDir().rename(m_appDatabasePath + companion, target + companion);
    return true;
}

void MainViewModel::processAlert(const QString&) {}

void MainViewModel::onMessageReceived(const Feedback::Message&) {}

} // namespace AppUtils::Qml
