/*
 * Imports stacks in two halves: `work` reads, checks and stores the file's records as blocking
 * work, and the thread of this object then lists the stored stacks batch by batch from a timer. A
 * run goes from `start` through `work`, `onWorked`, `onStored` and `listNextBatch` to `finish`,
 * which emits `finished`. Both halves share one `Progress`, which carries the counts one way and
 * the stop request the other. `m_import` numbers the runs, so that the late result of an abandoned
 * one is dropped.
 */
#include <Dravelin/stacks/StacksImport.h>

#include <Base/core/BlockingWork.h>
#include <Base/log/Log.h>
#include <Base/system/WriteProbe.h>
#include <Dravelin/stacks/MediaStackListViewModel.h>
#include <Dravelin/stacks/StacksFileOutcome.h>
#include <corvane/json/Attributes.h>

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace Dravelin::ViewModel {
namespace {

using namespace ImportExportStacksResultNamespace;
using corvane::dravelin::ImportedSubscription;
using corvane::dravelin::ImportedSubscriptions;

constexpr char visualIndexKey[] = "visualIndex";
/// As much as one page of the library's journal: a disk with less room left refuses the next write of it.
constexpr qint64 storingProbeBytes = 4096;

/// A record that brings no place in the list goes above the stacks listed, as a stack that the user adds does.
void placeAt(ImportedSubscription& record, int visualIndex)
{
    corvane::utils::AttributeMap attributes;
    corvane::utils::attributesFromJson(attributes, record.attributes);
    if (!corvane::utils::attributeValue(attributes, visualIndexKey).empty())
        return;
    corvane::utils::setAttribute(attributes, visualIndexKey, std::to_string(visualIndex));
    record.attributes = corvane::utils::attributesToJson(attributes);
}

} // namespace

StacksImport::StacksImport(MediaStackListViewModel& list) : m_list(list)
{
    m_progressTimer.setInterval(progressIntervalMs);
    connect(&m_progressTimer, &QTimer::timeout, this, &StacksImport::progressChanged);
    m_listingTimer.setInterval(listingPauseMs);
    // Each batch starts the timer for the next one, so a slow batch never has another queue up
    // behind it.
    m_listingTimer.setSingleShot(true);
    connect(&m_listingTimer, &QTimer::timeout, this, &StacksImport::listNextBatch);
    connect(&m_list, &MediaStackListViewModel::removingAll, this, &StacksImport::endForRemoval);
}

StacksImport::~StacksImport()
{
    // This only asks the work to stop and does not wait for it.
    abandon();
    // The work that has not ended may be waiting for the disk, and uses its core until it ends. Its future, and with it
    // the core that it hands back, is never let go: the core must not end on the work's thread.
    for (Watcher* watcher : m_works)
        new QFuture<Outcome>(watcher->future());
}

bool StacksImport::start(const QString& path, std::shared_ptr<corvane::dravelin::ApplicationContext> context)
{
    if (m_running || !context)
        return false;
    // A new object rather than a reset one: the work of an abandoned import may still count in the
    // old one, and must go on seeing its stop request there.
    m_progress = std::make_shared<Progress>();
    m_outcome = {};
    m_listed = 0;
    m_removing = false;
    m_context = std::move(context);
    m_running = true;
    emit runningChanged();
    emit progressChanged();
    m_progressTimer.start();

    const quint64 import = ++m_import;
    auto* const watcher = new Watcher(this);
    m_works.push_back(watcher);
    // Connected before the future is set, so that work that ends at once is still told. The
    // captured number is what `onWorked` compares with `m_import`.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, import, watcher] { onWorked(import, *watcher); });
    // The list is read here, at the call, and its keys and next place are copied into the work,
    // which therefore never touches the list from its own thread.
    watcher->setFuture(
        Base::BlockingWork::run([progress = m_progress, context = m_context, path = path.toStdString(),
                                 listed = m_list.sourceKeys(), first = m_list.nextVisualIndex()]() mutable {
            Outcome outcome = work(path, *context, std::move(listed), first, *progress);
            // The work's own reference moves into the outcome, so the thread that takes the result
            // is the one to let the core go.
            outcome.context = std::move(context);
            return outcome;
        }));
    Base::Log::info("Import", "Importing stacks from " + path);
    return true;
}

void StacksImport::cancel()
{
    if (!cancellable())
        return;
    // Only a request: `m_running` stays true until the work returns and its outcome has come
    // through `onWorked` to `finish`.
    m_progress->cancel.request_stop();
    emit progressChanged();
}

// Ends the import because the whole list is being removed. Before the listing, the work still owns
// the outcome, so `m_removing` leaves the clearing up to `onStored`; during it, everything is at
// hand and the import ends here.
void StacksImport::endForRemoval()
{
    if (!m_running)
        return;
    m_progress->cancel.request_stop();
    if (stage() != Listing) {
        // The work stops at its next step and stores nothing, unless it has stored everything already.
        m_removing = true;
        emit progressChanged();
        return;
    }
    m_listingTimer.stop();
    const std::vector<corvane::dravelin::SubscriptionPtr>& added = m_outcome.added;
    // Stacks from `m_listed` on are stored but unknown to the list, so they are removed from the
    // library here. With 500 added and 200 listed, that is the last 300; the first 200 are in the
    // list already and are not touched.
    if (m_context && m_listed < added.size())
        m_context->remove({added.begin() + qsizetype(m_listed), added.end()});
    // `finish` reports `m_listed` as the number added, which is none after a removal.
    m_listed = 0;
    finish(Cancelled);
}

// Drops the import without emitting `finished`. The raised number makes `onWorked` ignore the
// outcome still to come, and a new import may start at once, even while the old work is running.
void StacksImport::abandon()
{
    m_progress->cancel.request_stop();
    ++m_import;
    m_progressTimer.stop();
    m_listingTimer.stop();
    m_outcome = {};
    m_context.reset();
    if (!m_running)
        return;
    m_running = false;
    emit runningChanged();
    emit progressChanged();
}

QString StacksImport::describe(const corvane::dravelin::OversizedValue& oversized)
{
    const QLocale locale;
    const QString line = locale.toString(qulonglong(oversized.line));
    const QString length = locale.toString(qulonglong(oversized.length));
    const QString limit = locale.toString(qulonglong(oversized.limit));
    if (oversized.key == "attributes")
        return tr("Line %1 of the file holds stack settings of %2 bytes; no stack has more than %3.")
            .arg(line, length, limit);
    if (oversized.key == "id")
        return tr("Line %1 of the file holds an id of %2 characters; no source has one longer than %3.")
            .arg(line, length, limit);
    return tr("Line %1 of the file holds a name of %2 characters; no source has one longer than %3.")
        .arg(line, length, limit);
}

QString StacksImport::describe(const corvane::dravelin::ImportProblem& problem)
{
    using Kind = corvane::dravelin::ImportProblem::Kind;
    // No default case, so a compiler that checks switches over enums can point out a kind added
    // later without a text.
    switch (problem.kind) {
    case Kind::Empty:
        return tr("The file is empty.");
    case Kind::Utf16:
        return tr("The file is written in UTF-16, but an export of subscriptions is in UTF-8.");
    case Kind::NotUtf8:
        return tr("The file is not text in UTF-8, as an export of subscriptions is.");
    case Kind::NotJson:
        return tr("The file is no export of subscriptions, or is damaged: line %1 cannot be read.")
            .arg(QLocale().toString(qulonglong(problem.line)));
    case Kind::NotAnExport:
        return tr("The file holds no list of subscriptions: it is no export of subscriptions.");
    case Kind::Oversized:
        return describe(problem.oversized);
    case Kind::NotAFile:
        return notAFile(problem.found);
    case Kind::TooLarge: {
        const QLocale locale;
        return tr("It holds %1 bytes: an export of subscriptions is never larger than %2.")
            .arg(locale.toString(qulonglong(problem.size)), locale.toString(qulonglong(problem.largest)));
    }
    case Kind::Unreadable:
        return tr("It cannot be read: %1.").arg(QString::fromStdString(problem.cause));
    }
    return {};
}

QString StacksImport::notAFile(corvane::filesystem::GivenFile::Found found)
{
    using Found = corvane::filesystem::GivenFile::Found;
    switch (found) {
    case Found::Nothing:
        return tr("There is no file there.");
    case Found::Folder:
        return tr("It is a folder, not a file.");
    case Found::Pipe:
        return tr("It is a pipe, not a file.");
    case Found::Socket:
        return tr("It is a socket, not a file.");
    case Found::Device:
        return tr("It is a device, not a file.");
    case Found::Other:
        break;
    }
    return tr("It is no file that can be read.");
}

QString StacksImport::storingProblem(const corvane::dravelin::ApplicationContext& context)
{
    // The library lies in the output folder, above the single videos' folder. SQLite tells only that it failed.
    const QString folder = QFileInfo(QString::fromStdString(context.singleMediaFolder())).path();
    QString cause = Base::writeProblem(QDir(folder).filePath("data.sqlite"), storingProbeBytes);
    // No cause means that a write works now, so there is nothing to tell. The check must also come
    // before `front`, which needs a string that is not empty.
    if (cause.isEmpty())
        return {};
    cause.front() = cause.front().toLower();
    // Both values go into one `arg` call, which replaces them in a single pass: a folder whose
    // name holds "%2" is shown as it is.
    return tr("Nothing more can be written in %1: %2.").arg(folder, cause);
}

// Runs off the thread of this object, and so reaches it only through `progress` and the returned
// outcome.
StacksImport::Outcome StacksImport::work(const std::string& path, corvane::dravelin::ApplicationContext& context,
                                         QSet<QString> listed, int firstVisualIndex, Progress& progress)
{
    Outcome outcome;
    ImportedSubscriptions records;
    const corvane::dravelin::ImportExportResult read =
        context.importStacks(path, records, outcome.problem, progress.cancel.get_token());
    if (read != corvane::dravelin::ImportExportResult::Success) {
        // After a stop request, whatever the read failed with counts as a cancelled import, not as
        // an error.
        outcome.result = progress.cancel.stop_requested() ? Cancelled : fromCore(read);
        return outcome;
    }

    // Every record is checked before anything is stored.
    progress.total = int(records.size());
    ImportedSubscriptions fresh;
    int visualIndex = firstVisualIndex;
    for (ImportedSubscription& record : records) {
        if (progress.cancel.stop_requested()) {
            outcome.result = Cancelled;
            return outcome;
        }
        // Counted before the checks, so invalid and repeated records count too and `done` reaches
        // `total`.
        ++progress.done;
        if (!record.isValid()) {
            // An invalid record is left out and the others go on; `onStored` still lists what was
            // stored, and this result is told at the end.
            outcome.result = InvalidSubscriptionError;
            continue;
        }
        // A stack that is listed already, or twice in the file, is added once.
        if (const QString key = MediaStackListViewModel::sourceKey(record); listed.contains(key)) {
            // Repeats within the file count here as well: with A listed, a file of A, B, B gives
            // 2, and one fresh record.
            ++outcome.listedAlready;
        } else {
            listed.insert(key);
            // Places count downwards: from -5, three records get -5, -6 and -7. A record with a
            // place of its own still uses up a number, which leaves a harmless gap.
            placeAt(record, visualIndex--);
            fresh.push_back(std::move(record));
        }
    }

    progress.done = 0;
    // Storing covers the fresh records only: 10 read, of which 3 are listed already, make a total
    // of 7.
    progress.total = int(fresh.size());
    progress.stage = Storing;
    try {
        outcome.added = context.addImported(fresh, [&progress](std::size_t stored) {
            progress.done = int(stored);
            // False asks the core to stop storing.
            return !progress.cancel.stop_requested();
        });
    } catch (const std::exception& error) {
        Base::Log::error("Import", QString("The stacks cannot be stored: %1").arg(error.what()));
        outcome.result = StoringError;
        outcome.storingProblem = storingProblem(context);
        return outcome;
    }
    // Fewer stacks than records means that storing was stopped, which outweighs invalid records. A
    // stop request that comes after the last one was stored changes nothing, and the import counts
    // as done.
    if (outcome.added.size() != fresh.size())
        outcome.result = Cancelled;
    return outcome;
}

void StacksImport::onWorked(quint64 import, Watcher& watcher)
{
    std::erase(m_works, &watcher);
    // The watcher is emitting the very signal that led here, so it cannot be deleted on the spot.
    watcher.deleteLater();
    // The end of the program drops work that has not begun, and leaves its future without a result.
    Outcome outcome =
        watcher.future().resultCount() > 0 ? watcher.future().takeResult() : Outcome{.result = UnexpectedError};
    // Released even for an abandoned import, whose outcome goes no further.
    outcome.context.reset();
    if (import == m_import)
        onStored(std::move(outcome));
}

void StacksImport::onStored(Outcome outcome)
{
    m_progressTimer.stop();
    if (std::exchange(m_removing, false)) {
        // Nothing has been listed yet, so all that the work stored is removed from the library.
        if (m_context && !outcome.added.empty())
            m_context->remove(outcome.added);
        return finish(Cancelled);
    }
    if (outcome.result != Success && outcome.result != InvalidSubscriptionError) {
        const QString problem = outcome.problem ? describe(*outcome.problem) : outcome.storingProblem;
        // `m_outcome` is still empty here, so a failed import tells of no stacks added or listed
        // already.
        return finish(outcome.result, problem);
    }
    m_outcome = std::move(outcome);
    m_progress->stage = Listing;
    m_progress->done = 0;
    m_progress->total = int(m_outcome.added.size());
    emit progressChanged();
    listNextBatch();
}

void StacksImport::listNextBatch()
{
    const std::vector<corvane::dravelin::SubscriptionPtr>& added = m_outcome.added;
    // The last batch may be shorter: if `listingBatch` were 50, 120 stacks would go in as 50, 50
    // and 20. With none added, the range is empty and the import finishes at once.
    const std::size_t end = std::min(m_listed + listingBatch, added.size());
    m_list.listStoredStacks({added.begin() + qsizetype(m_listed), added.begin() + qsizetype(end)});
    m_listed = end;
    m_progress->done = int(end);
    emit progressChanged();
    if (m_listed < added.size())
        m_listingTimer.start();
    else
        finish(m_outcome.result);
}

void StacksImport::finish(int result, const QString& problem)
{
    // The state is cleared before the signals go out, so a slot of `finished` can already start
    // the next import.
    m_running = false;
    m_context.reset();
    // Both counts are taken before `m_outcome` is emptied, which also lets go of the stacks it
    // holds.
    const int added = int(m_listed);
    const int listedAlready = m_outcome.listedAlready;
    m_outcome = {};
    Base::Log::info("Import", QString("Import ended with %1: %2 stacks added, %3 listed already %4")
                                  .arg(result)
                                  .arg(added)
                                  .arg(listedAlready)
                                  .arg(problem));
    emit runningChanged();
    emit progressChanged();
    emit finished(result, added, problem, listedAlready);
}

LibraryMessage StacksImport::message(int result, const QString& path, int added, const QString& problem,
                                     int listedAlready) const
{
    // The arguments are those of `finished` and the path, which that signal does not carry.
    return StacksFileOutcome::imported(StacksFileOutcome::Result(result), path, added, problem, listedAlready);
}

} // namespace Dravelin::ViewModel
