#include "Installer.h"

#include "ProgramFolder.h"

#include <Base/core/BlockingWork.h>
#include <Base/system/ShellExecute.h>
#include <Feedback/analytics/Analytics.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>

#include <thread>

namespace SoftwareUpdate {

namespace {

using CopyResult = std::pair<bool, Installer::Error>;

void addEvent(const QString& action, const QString& label, bool async)
{
    if (Feedback::Analytics::isCreated())
        Feedback::Analytics::addEvent("Update", action, label, std::nullopt, {}, async);
}

bool isWithin(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder + '/');
}

/// An install replaces the program folder and removes what the new version does not hold, so its target must
/// be a program folder (it holds the program) apart from the new program's, neither inside the other.
bool isInstallTarget(const QString& target, const QString& source, const QString& programName)
{
    const QFileInfo info(target);
    if (target.isEmpty() || !info.isAbsolute() || !info.isDir() || !QFileInfo(QDir(target), programName).exists())
        return false;
    const QString canonicalTarget = info.canonicalFilePath();
    const QString canonicalSource = QFileInfo(source).canonicalFilePath();
    return !isWithin(canonicalTarget, canonicalSource) && !isWithin(canonicalSource, canonicalTarget);
}

} // namespace

Installer::Installer(QSharedPointer<Parameters> parameters, const QString& upgradeCode, QObject* parent,
                     const QString& programPath, std::chrono::milliseconds copyDelay)
    : QObject(parent),
      m_parameters(std::move(parameters)),
      m_upgradeCode(upgradeCode),
      m_programPath(programPath.isEmpty() ? QCoreApplication::applicationFilePath() : programPath),
      m_copyDelay(copyDelay)
{
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &Installer::applicationAboutToQuit);
}

Installer::~Installer()
{
    *m_alive = false;
    m_log.info(QString("~Installer: behavior %1").arg(m_shellBehavior));
    if (m_shellBehavior == CallOnDestructor)
        runShellCommand();
}

void Installer::install()
{
    m_log.info("install update requested");
    addEvent("Started", QString(), true);
    if (!m_parameters->isInstall()) {
        m_log.error("no install parameter, quiting");
        addEvent("Failed", "SoftwareUpdate::Installer: no install parameter, quiting", false);
        emit quitRequested();
        return;
    }
    emit started();
    const QString target = m_parameters->installDirectory();
    const bool noLaunch = m_parameters->isNoLaunch();
    const QString source = QFileInfo(m_programPath).absolutePath();

    auto* watcher = new QFutureWatcher<CopyResult>(this);
    connect(watcher, &QFutureWatcher<CopyResult>::finished, this, [this, watcher, target, noLaunch] {
        watcher->deleteLater();
        const CopyResult result = watcher->result();
        onCopied(result.first, result.second, target, noLaunch);
    });
    const QString programName = QFileInfo(m_programPath).fileName();
    // The copy waits for the disk. An end that gives it up, or a process killed meanwhile, loses nothing: the program
    // folder trades places with a whole copy in one step or not at all, so it holds the old version or the new one
    // whole; a copy given up never reaches `onCopied`, so that nothing takes it for done or starts it, the next start
    // of the old version offers the update again, and the next install removes what the copy left beside the folder.
    watcher->setFuture(Base::BlockingWork::run(
        [alive = m_alive, log = m_log, source, target, programName, delay = m_copyDelay]() -> CopyResult {
            // The old program is still ending.
            std::this_thread::sleep_for(delay);
            if (!*alive)
                return {false, CancelError};
            log.info("starting");
            log.info("copying from " + source + " to " + QFileInfo(target).absoluteFilePath());
            if (!isInstallTarget(target, source, programName)) {
                log.error("refusing to install into '" + target + "'");
                return {false, CopyDirectoryError};
            }
            std::string error;
            if (!ProgramFolder(target.toStdString()).replaceWith(source.toStdString(), error)) {
                log.error("install failed: " + QString::fromStdString(error));
                return {false, CopyDirectoryError};
            }
            return {true, CancelError};
        }));
}

void Installer::onCopied(bool success, Error error, const QString& target, bool noLaunch)
{
    if (!success) {
        reportFailure(error);
        return;
    }
    m_log.info("completed");
    // The uninstall records of the product and of its installer bundle exist on Windows only.
    addEvent("Completed", QString(), false);
    emit completed();
    if (!noLaunch) {
        const QString path = QDir(target).absoluteFilePath(QFileInfo(m_programPath).fileName());
        m_log.info("shell command init: path " + target + ", absoluteFilePath " + path);
        m_program = path;
        m_arguments = QStringList{QString("--%1=true").arg(Parameters::updatedOption)};
        m_log.info("shell command: " + m_program + " " + m_arguments.join(' '));
    }
    m_log.info("quit requested");
    emit quitRequested();
}

void Installer::reportFailure(Error error)
{
    m_log.error(QString("failed, code: %1").arg(error));
    addEvent("Failed", QString("SoftwareUpdate::Installer: failed, code: %1").arg(error), false);
    emit failed(error);
    emit quitRequested();
}

void Installer::applicationAboutToQuit()
{
    m_log.info(QString("application about to quit: behavior %1").arg(m_shellBehavior));
    if (m_shellBehavior == CallOnQuit)
        runShellCommand();
}

void Installer::runShellCommand()
{
    if (m_program.isEmpty())
        return;
    m_log.info("run shell commands: " + m_program + " " + m_arguments.join(' '));
    if (!Base::shellExecute(m_program, m_arguments, Base::ShellExecuteMode::Unelevated, false)) {
        m_log.error("run application failed");
        emit failed(ShellError);
    }
}

} // namespace SoftwareUpdate
