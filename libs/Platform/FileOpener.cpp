#include <Platform/FileOpener.h>

#include <QCoreApplication>
#include <QHash>
#include <QProcess>

namespace Platform {

namespace {

/// The desktop's own opener, which also speaks to the portal of a sandboxed desktop.
constexpr char opener[] = "xdg-open";

using Done = std::function<void(bool opened)>;

} // namespace

void openFile(const QString& path, std::function<void(bool opened)> done)
{
    // Presses while the opener is still at work on the same file are answered with it, not started again: in a
    // desktop that it does not know, it waits for the program that it started.
    static QHash<QString, QList<Done>> waiting;
    if (const auto pending = waiting.find(path); pending != waiting.end())
        return pending->append(std::move(done));
    waiting[path] = {std::move(done)};
    done = [path](bool opened) {
        for (const Done& each : waiting.take(path))
            each(opened);
    };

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
