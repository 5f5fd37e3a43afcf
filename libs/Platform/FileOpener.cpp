#include <Platform/AnswerWaiters.h>
#include <Platform/FileOpener.h>

#include <QCoreApplication>
#include <QHash>
#include <QProcess>
#include <QTimer>

namespace Platform {

namespace {

/// The desktop's own opener, which also speaks to the portal of a sandboxed desktop.
constexpr char opener[] = "xdg-open";

/// The opener at work on one file, and those who wait for its answer.
struct Run
{
    AnswerWaiters waiters;
    /// Tells this run from a later one for the same file.
    quint64 number = 0;
};

/// By path. Presses while the opener is still at work on the same file are answered with it, not started again: in a
/// desktop that it does not know, it waits for the program that it started.
QHash<QString, Run>& runs()
{
    static QHash<QString, Run> value;
    return value;
}

void tellLate(const QString& path, quint64 number)
{
    if (const auto run = runs().find(path); run != runs().end() && run->number == number)
        run->waiters.tellLate();
}

} // namespace

void openFile(const QString& path, std::function<void(bool opened)> done, std::function<void()> late,
              std::chrono::milliseconds patience)
{
    if (const auto pending = runs().find(path); pending != runs().end())
        return pending->waiters.add(std::move(done), std::move(late));
    static quint64 lastNumber = 0;
    Run& run = runs()[path];
    run.number = ++lastNumber;
    run.waiters.add(std::move(done), std::move(late));

    auto* const process = new QProcess(QCoreApplication::instance());
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    // Where it says why it could not, such as "no method available for opening".
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);

    const auto report = [process, path](bool opened) {
        process->disconnect();
        process->deleteLater();
        runs().take(path).waiters.tellDone(opened);
    };
    QObject::connect(process, &QProcess::finished, process, [report](int code, QProcess::ExitStatus status) {
        report(status == QProcess::NormalExit && code == 0);
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [report](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            report(false);
    });
    QTimer::singleShot(patience, process, [path, number = run.number] { tellLate(path, number); });
    // In a desktop that the opener does not know, it waits for the program that it started, which outlives us.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, process, [process] {
        process->disconnect();
        process->kill();
        process->waitForFinished();
    });
    process->start(opener, {path});
}

} // namespace Platform
