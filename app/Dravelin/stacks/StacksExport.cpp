#include <Dravelin/stacks/StacksExport.h>

#include <Base/core/BlockingWork.h>
#include <Base/log/Log.h>
#include <Base/system/WriteProbe.h>
#include <Dravelin/stacks/StacksFileOutcome.h>

namespace Dravelin::ViewModel {
namespace {

using namespace ImportExportStacksResultNamespace;

/// The room that a file of stacks needs, for the cause of a failed write: a few kilobytes.
constexpr qint64 exportSize = 64 * 1024;

} // namespace

StacksExport::StacksExport(QObject* parent) : QObject(parent)
{
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &StacksExport::onWritten);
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
    Outcome outcome{.result = fromCore(corvane::dravelin::ApplicationContext::exportStacks(path.toStdString(), stacks)),
                    .count = int(stacks.size())};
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

QVariantMap StacksExport::message(int result, const QString& path, int count, const QString& problem) const
{
    return StacksFileOutcome::exported(StacksFileOutcome::Result(result), path, count, problem);
}

} // namespace Dravelin::ViewModel
