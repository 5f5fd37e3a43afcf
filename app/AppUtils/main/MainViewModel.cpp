/*
 * Connects the main window to the services it is handed: messages, news, updates and
 * notifications. The constructor wires them up once, after which signals from the message center
 * and the update manager drive the slots here. It also moves the application's database aside
 * under a backup name, once the derived class has released it. Services may be absent, so each is
 * tested before use.
 */
#include <AppUtils/main/MainViewModel.h>

#include <Base/core/ApplicationDatabase.h>
#include <Base/core/ProgramEnd.h>
#include <Base/log/Log.h>
#include <Feedback/messages/MessageCenter.h>
#include <Feedback/news/NewsCenter.h>
#include <Mvvm/Dialog.h>
#include <Notification/Center.h>

namespace AppUtils::Qml {

MainViewModel::MainViewModel(MainServices services, const QString& stage)
    : m_services(std::move(services)), m_stage(stage)
{
    // A message delivered while this runs would reach the empty hook of this class and no
    // override, since the derived part is not constructed yet.
    connectServices();
}

MainViewModel::~MainViewModel() = default;

bool MainViewModel::checkUpdatesAvailable() const
{
    const SoftwareUpdate::Manager* manager = softwareUpdateManager();
    return manager && (manager->state() == SoftwareUpdate::Manager::NoUpdateState ||
                       manager->state() == SoftwareUpdate::Manager::UpdateAvailableState);
}

void MainViewModel::checkUpdates()
{
    if (auto* manager = softwareUpdateManager())
        manager->check(/*silent=*/false);
}

QString MainViewModel::backupFileName(const QString& path, int index)
{
    const QString suffix = QFileInfo(path).suffix();
    // For "data/app.db" this is ".db", and chopping its 3 characters leaves "data/app". Without a
    // suffix nothing is chopped, and the added parts simply end the name.
    const QString extension = suffix.isEmpty() ? QString() : '.' + suffix;

    QStringList parts{path.chopped(extension.size()), QCoreApplication::applicationVersion(),
                      QDate::currentDate().toString(Qt::ISODate)};
    if (index > 0)
        parts.append(QString::number(index));
    return parts.join('_') + extension;
}

void MainViewModel::receiveAlert(const QString& message)
{
    // By the time the signal goes out, the hook has run on the arguments and the window has been
    // told to show.
    processAlert(message);
    if (auto* host = Mvvm::Qml::Dialog::instance())
        host->showMainWindow();
    emit alertTriggered();
}

bool MainViewModel::backupAppDatabase()
{
    // Index 0 gives the name without a number, so a second backup by the same version on the same
    // day ends in "_1".
    int index = 0;
    while (QFileInfo::exists(backupFileName(m_appDatabasePath, index)))
        ++index;
    const QString target = backupFileName(m_appDatabasePath, index);

    // A false return from here on comes after the release, so the caller cannot count on an open
    // database.
    releaseAppDatabase();
    // It closes on a thread of its own, writing its log back into the file, which must be over before it moves.
    if (!Base::ApplicationDatabase::waitForClosing(Base::ApplicationDatabase::closingLimit))
        return false;
    Base::Log::warning(QString("Backing up App Database from %1 to %2").arg(m_appDatabasePath, target));
    // The main file goes first: if it cannot be moved, its companions stay beside it under their
    // matching names.
    if (!QDir().rename(m_appDatabasePath, target))
        return false;

    // These hold the file's latest changes, and a new database must not take them for its own.
    for (const char* companion : {"-wal", "-shm", "-journal"})
        QDir().rename(m_appDatabasePath + companion, target + companion);
    return true;
}

void MainViewModel::connectServices()
{
    if (Feedback::MessageCenter* center = m_services.messageCenter.get()) {
        // Connected before start(), so that a message sent from within that call is not missed.
        connect(center, &Feedback::MessageCenter::messageReceived, this, &MainViewModel::onMessageReceived);
        center->start();
    }
    if (auto* news = Feedback::NewsCenter::instance())
        news->update();
    SoftwareUpdate::Manager* manager = softwareUpdateManager();
    // What follows needs the manager. Messages and news work without one, so they are set up above
    // this return.
    if (!manager)
        return;
    connect(manager, &SoftwareUpdate::Manager::stateChanged, this, &MainViewModel::checkUpdatesAvailableChanged);
    // No window may refuse, and the end's bound runs from here, past whatever is done as the application quits.
    connect(manager, &SoftwareUpdate::Manager::quitRequested, qApp, [] { Base::ProgramEnd::ask(); });
    connect(manager, &SoftwareUpdate::Manager::readyToInstall, this, &MainViewModel::sendInstallUpdateMessage);
}

void MainViewModel::sendInstallUpdateMessage(const QString& title, const QString& description,
                                             const QString& actionTitle)
{
    auto* center = Notification::Center::instance();
    if (!center)
        return;
    Notification::NotificationData data;
    data.title = title;
    data.description = description;
    data.pin = true;
    // The notification may outlive this view model, but not the manager it points to.
    data.firstAction = std::make_unique<Notification::Action>(
        actionTitle,
        [manager = QPointer<SoftwareUpdate::Manager>(softwareUpdateManager())] {
            // The QPointer turns null when the manager is destroyed, and a late click then does
            // nothing.
            if (manager)
                manager->installShellCommand(QString(), /*silent=*/false);
        },
        true);
    center->pushNotification(std::move(data));
}

void MainViewModel::processAlert(const QString&) {}

void MainViewModel::onMessageReceived(const Feedback::Message&) {}

} // namespace AppUtils::Qml
