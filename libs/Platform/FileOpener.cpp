#include <Platform/FileOpener.h>

#include <QCoreApplication>
#include <QProcess>

namespace Platform {

namespace {

/// The desktop's own opener, which also speaks to the portal of a sandboxed desktop.
constexpr char opener[] = "xdg-open";

} // namespace

void openFile(const QString& path, std::function<void(bool opened)> done)
{
    auto* const process = new QProcess(QCoreApplication::instance());
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    // Where it says why it could not, such as "no method available for opening".
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);

    const auto report = [process, done = std::move(done)](bool opened) {
        process->disconnect();
        process->deleteLater();
        done(opened);
    };
    QObject::connect(process, &QProcess::finished, process, [report](int code, QProcess::ExitStatus status) {
        report(status == QProcess::NormalExit && code == 0);
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [report](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            report(false);
    });
    // In a desktop that the opener does not know, it waits for the program that it started, which outlives us.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, process, [process] {
        process->disconnect();
        process->kill();
        process->waitForFinished();
    });
    process->start(opener, {path});
}

} // namespace Platform
