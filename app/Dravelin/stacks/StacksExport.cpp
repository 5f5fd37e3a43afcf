#include <Dravelin/stacks/StacksExport.h>

#include <Base/core/BlockingWork.h>
#include <Base/core/SettingsWriter.h>
#include <Base/log/Log.h>
#include <Base/system/WriteProbe.h>
#include <Dravelin/stacks/StacksFileOutcome.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace Dravelin::ViewModel {
namespace {

using namespace ImportExportStacksResultNamespace;

/// The room that a file of stacks needs, for the cause of a failed write: a few kilobytes.
constexpr qint64 exportSize = 64 * 1024;

/// The unfinished file of the export under way, kept until the export has ended: an end that gives the export up,
/// on a disk that has stopped answering, leaves it behind for the next start to remove.
constexpr char unfinishedKey[] = "Export/unfinishedFile";

/// Whether `path` names an unfinished file as exports write them: a settings file changed by hand names no other
/// file for removal.
bool isUnfinishedFile(const QString& path)
{
    static const QRegularExpression name("^[0-9a-f]{4}(-[0-9a-f]{4}){3}\\.part$");
    return QFileInfo(path).isAbsolute() && name.match(QFileInfo(path).fileName()).hasMatch();
}

/// Removes, on the disk's time, what an export of an earlier run left as its end gave it up, and then the record of it.
void removeUnfinishedExport()
{
    const QString unfinished = Base::SettingsWriter::value(unfinishedKey).toString();
    if (unfinished.isEmpty())
        return;
    if (!isUnfinishedFile(unfinished)) {
        Base::SettingsWriter::remove(unfinishedKey);
        return;
    }
    Base::BlockingWork::start([unfinished] {
        if (!QFile::remove(unfinished) && QFileInfo::exists(unfinished))
            return;
        Base::Log::info("Export", "Removed the unfinished file of an export that the last run gave up: " + unfinished);
        if (Base::SettingsWriter::value(unfinishedKey).toString() == unfinished)
            Base::SettingsWriter::remove(unfinishedKey);
    });
}

} // namespace

StacksExport::StacksExport(QObject* parent) : QObject(parent)
{
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &StacksExport::onWritten);
    // Once a run, before any export of its own.
    static const bool removed = (removeUnfinishedExport(), true);
    Q_UNUSED(removed);
}

StacksExport::~StacksExport() = default;

bool StacksExport::start(const QString& path, const corvane::dravelin::ApplicationContext& context)
{
    if (running())
        return false;
    std::vector<corvane::dravelin::SubscriptionPtr> stacks;
    try {
        stacks = context.subscriptions();
    } catch (const std::exception& error) {
        Base::Log::error("Export", QString("The stacks cannot be listed: %1").arg(error.what()));
        return false;
    }
    Base::Log::info("Export", QString("Exporting %1 stacks to %2").arg(stacks.size()).arg(path));
    // The stacks tell their fields to any thread, and the list keeps them alive for the work.
    m_watcher.setFuture(Base::BlockingWork::run([path, stacks = std::move(stacks)] { return write(path, stacks); }));
    m_path = path;
    m_running = true;
    emit runningChanged();
    return true;
}

StacksExport::Outcome StacksExport::write(const QString& path,
                                          const std::vector<corvane::dravelin::SubscriptionPtr>& stacks)
{
    const auto unfinished = [](const std::string& file) {
        Base::SettingsWriter::setValue(unfinishedKey, QString::fromStdString(file));
    };
    Outcome outcome{
        .result = fromCore(corvane::dravelin::ApplicationContext::exportStacks(path.toStdString(), stacks, unfinished)),
        .count = int(stacks.size())};
    // The file has taken its place, or is gone.
    Base::SettingsWriter::remove(unfinishedKey);
    // Only a failed write asks the disk why, by trying again beside the file.
    if (outcome.result != Success)
        outcome.problem = Base::writeProblem(path, exportSize);
    return outcome;
}

void StacksExport::onWritten()
{
    // A future that the end of the program dropped has no result, but no event loop tells of it then.
    const Outcome outcome =
        m_watcher.future().resultCount() > 0 ? m_watcher.result() : Outcome{.result = UnexpectedError};
    Base::Log::info(
        "Export",
        QString("Export ended with %1: %2 stacks %3").arg(outcome.result).arg(outcome.count).arg(outcome.problem));
    m_running = false;
    emit runningChanged();
    emit finished(outcome.result, m_path, outcome.count, outcome.problem);
}

LibraryMessage StacksExport::message(int result, const QString& path, int count, const QString& problem) const
{
    return StacksFileOutcome::exported(StacksFileOutcome::Result(result), path, count, problem);
}

} // namespace Dravelin::ViewModel
