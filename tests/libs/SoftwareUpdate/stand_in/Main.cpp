/*
 * A small program that acts as the installer or as the installed program, depending on its
 * arguments. As the installer it runs an Installer until that asks to quit, or until a disk sync
 * hangs if the environment asks for that. Otherwise it creates and ends an update manager, then
 * writes its version and arguments to ran.txt beside itself, where the run can be checked.
 */
#include <SoftwareUpdate/install/Installer.h>
#include <SoftwareUpdate/manager/Manager.h>

#include <corvane/http/context/HttpApplicationContext.h>
#include <support/HeldSyncs.h>

#include <boost/asio/io_context.hpp>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <iostream>

namespace {

// A missing or unreadable file gives a null string, not an error.
QString readVersion(const QDir& folder)
{
    QFile file(folder.filePath("version.txt"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

/// Holds every sync from now on, as a disk that stops answering, and ends the run once the install waits for one.
void endWhileTheDiskHoldsASync()
{
    const auto* const disk = new support::HeldSyncs; // never let go
    auto* const look = new QTimer(QCoreApplication::instance());
    QObject::connect(look, &QTimer::timeout, [disk] {
        if (disk->held() == 0)
            return;
        std::cout << "held" << std::endl;
        QCoreApplication::quit();
    });
    look->start(10);
}

int install(const QSharedPointer<SoftwareUpdate::Parameters>& parameters)
{
    auto installer = QSharedPointer<SoftwareUpdate::Installer>::create(parameters, QString());
    QObject::connect(installer.get(), &SoftwareUpdate::Installer::quitRequested, &QCoreApplication::quit);
    // The syncs must be held before install() starts, or the first ones could slip through.
    if (qEnvironmentVariableIsSet("STAND_IN_END_WHILE_THE_DISK_HOLDS"))
        endWhileTheDiskHoldsASync();
    installer->install();
    const int result = QCoreApplication::exec();
    // Its end starts the installed copy.
    installer.reset();
    return result;
}

/// A normal run: its update manager clears the work folder, as the program's does.
int recordRun(const QDir& folder)
{
    // This context is never run, so the manager's asynchronous work on it does not proceed.
    boost::asio::io_context io;
    const corvane::http::HttpApplicationContext context(io.get_executor());
    const QString version = readVersion(folder);
    {
        // The manager has come and gone before the record is written, so ran.txt tells of a run
        // that got past it.
        const SoftwareUpdate::Manager manager("pelmora", "Pelmora", version, QString(), context);
    }
    QFile record(folder.filePath("ran.txt"));
    if (!record.open(QIODevice::WriteOnly))
        return 1;
    // Version 2.0 started with "a b" records "2.0 a b"; mid(1) drops the program's own path.
    record.write((version + " " + QCoreApplication::arguments().mid(1).join(' ')).toUtf8());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const QCoreApplication application(argc, argv);
    QCoreApplication::setOrganizationName("pelmora");
    QCoreApplication::setApplicationName("Pelmora");
    const auto parameters = QSharedPointer<SoftwareUpdate::Parameters>::create(QCoreApplication::arguments());
    if (parameters->isInstall())
        return install(parameters);
    return recordRun(QDir(QCoreApplication::applicationDirPath()));
}
