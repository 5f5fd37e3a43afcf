#pragma once

#include <SoftwareUpdate/SoftwareUpdateChannel.h>
#include <SoftwareUpdate/install/Parameters.h>

#include <Base/log/Logger.h>

#include <QObject>
#include <QSharedPointer>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <memory>

namespace SoftwareUpdate {

/// The update-install run: the new program, started from the folder it was unpacked into, makes the installed
/// program folder hold what that folder holds (see `ProgramFolder`) on a worker thread, and when it is
/// destroyed starts the installed program with "--suupdated=true" (unless told "--sunolaunch"). Files the
/// new version lacks are removed, so that the versions never mix.
class Installer : public QObject
{
    Q_OBJECT

public:
    enum Error
    {
        CancelError,
        RemoveDirectoryError,
        CopyDirectoryError,
        ShellError,
    };
    Q_ENUM(Error)

    enum ShellBehavior
    {
        CallOnDestructor,
        CallOnQuit,
    };
    Q_ENUM(ShellBehavior)

    /// `upgradeCode` identifies the product's uninstall records, which this platform does not keep.
    /// `programPath` is the new program, by default the running one; the copy waits `copyDelay` so that the
    /// old program has ended.
    Installer(QSharedPointer<Parameters> parameters, const QString& upgradeCode, QObject* parent = nullptr,
              const QString& programPath = QString(), std::chrono::milliseconds copyDelay = std::chrono::seconds(2));
    /// Starts the installed program, unless the shell behaviour is `CallOnQuit`.
    ~Installer() override;

    ShellBehavior shellBehavior() const { return m_shellBehavior; }
    void setShellBehavior(ShellBehavior behavior) { m_shellBehavior = behavior; }
    /// The program folder that the install replaces.
    QString installDirectory() const { return m_parameters->installDirectory(); }

signals:
    void started();
    void completed();
    void failed(SoftwareUpdate::Installer::Error error);
    void quitRequested();

public slots:
    void install();

protected slots:
    void applicationAboutToQuit();

private:
    void onCopied(bool success, Error error, const QString& target, bool noLaunch);
    void reportFailure(Error error);
    void runShellCommand();

    const QSharedPointer<Parameters> m_parameters;
    const QString m_upgradeCode;
    const QString m_programPath;
    const std::chrono::milliseconds m_copyDelay;
    ShellBehavior m_shellBehavior = CallOnDestructor;
    QString m_program;
    QStringList m_arguments;
    /// Tells the copy task, which waits first, that nobody wants its result any more.
    const std::shared_ptr<std::atomic_bool> m_alive = std::make_shared<std::atomic_bool>(true);
    Base::Logger<SoftwareUpdateChannel, Installer> m_log;
};

} // namespace SoftwareUpdate
