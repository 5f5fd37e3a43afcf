#pragma once

#include <Dravelin/main/LibraryMessage.h>
#include <Dravelin/stacks/ImportExportStacksResult.h>
#include <corvane/downloader/ApplicationContext.h>

#include <QFutureWatcher>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <memory>
#include <optional>
#include <stop_token>

namespace Dravelin::ViewModel {

class MediaStackListViewModel;

/// Imports a file of stacks while the window goes on drawing. The program's blocking work reads the whole file and
/// checks it, leaves out what is listed already and stores the new stacks in the library in one transaction; only then
/// are they listed on the window's thread, a batch at a time, and their first runs started. Until the stacks are
/// stored the import can be cancelled, and then leaves the library as it was. Nothing waits for that work: a file whose
/// read never ends, or a disk that holds the store, holds neither the cancel, nor a library that is let go, nor the end
/// of the program. GUI thread only.
class StacksImport : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Cant'create StacksImport!")
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(Stage stage READ stage NOTIFY progressChanged)
    Q_PROPERTY(int done READ done NOTIFY progressChanged)
    Q_PROPERTY(int total READ total NOTIFY progressChanged)
    Q_PROPERTY(bool cancellable READ cancellable NOTIFY progressChanged)

public:
    enum Stage
    {
        Reading = 0, ///< Reading and checking the file: `total` is 0 until it has been read.
        Storing = 1, ///< Writing the new stacks to the library.
        Listing = 2, ///< Stored: they come into the list, and cannot be cancelled any more.
    };
    Q_ENUM(Stage)

    /// So many stacks are listed at a time, with a pause between two batches in which the window draws and the
    /// first reports of the runs just started come in.
    static constexpr int listingBatch = 100;
    static constexpr int listingPauseMs = 0;
    /// How often the progress is told while the worker runs.
    static constexpr int progressIntervalMs = 50;

    explicit StacksImport(MediaStackListViewModel& list);
    /// Abandons a running import. Work that still runs then keeps its core for good: it may be waiting for the disk.
    ~StacksImport() override;

    /// Begins importing the file at `path` into the library of `context`. False, and nothing begins, while another
    /// import runs.
    bool start(const QString& path, std::shared_ptr<corvane::dravelin::ApplicationContext> context);
    /// Stops an import whose stacks are not stored yet: it ends with `Cancelled`, and nothing has been added.
    Q_INVOKABLE void cancel();
    /// The message that tells how an import from `path` ended, as `finished` gives it: see
    /// `StacksFileOutcome::imported`.
    Q_INVOKABLE Dravelin::ViewModel::LibraryMessage message(int result, const QString& path, int added,
                                                            const QString& problem, int listedAlready) const;
    /// Ends the import for Remove All: it lists no more, and what it has stored and not listed, now or as its work
    /// hands it back, is removed from the library. Announces the end as cancelled.
    void endForRemoval();
    /// Cancels, and forgets the import at once; one that is listing stops listing. For a library that is about to be
    /// closed: work still storing stops at its next step, or stores into the library that it began with, which it keeps
    /// alive until then. Announces no end.
    void abandon();

    bool running() const { return m_running; }
    Stage stage() const { return Stage(m_progress->stage.load()); }
    int done() const { return m_progress->done; }
    int total() const { return m_progress->total; }
    bool cancellable() const { return m_running && stage() != Listing && !m_progress->cancel.stop_requested(); }

    /// The words for a value that refused a file, with its line.
    static QString describe(const corvane::dravelin::OversizedValue& oversized);
    /// The words for the cause that refused a whole file.
    static QString describe(const corvane::dravelin::ImportProblem& problem);
    /// The words for a path that leads to `found` rather than to a file.
    static QString notAFile(corvane::filesystem::GivenFile::Found found);

signals:
    void runningChanged();
    void progressChanged();
    /// The import has ended. `result` is an `ImportExportStacksResult`, `added` counts the stacks it has listed,
    /// `problem` tells what in the file refused it, or is empty, and `listedAlready` counts the entries of the file
    /// that were left out as the list held them already, or the file did further up.
    void finished(int result, int added, const QString& problem, int listedAlready);

private:
    /// Shared with the work of one import, which may outlive it.
    struct Progress
    {
        std::atomic<int> stage = Reading;
        std::atomic<int> done = 0;
        std::atomic<int> total = 0;
        /// Also ends a read of the file that never ends, as on a share that has stopped answering.
        std::stop_source cancel;
    };

    /// What the work hands back.
    struct Outcome
    {
        ImportExportStacksResultNamespace::ImportExportStacksResult result = ImportExportStacksResultNamespace::Success;
        std::vector<corvane::dravelin::SubscriptionPtr> added;
        int listedAlready = 0;
        std::optional<corvane::dravelin::ImportProblem> problem;
        /// The core that the work used, handed back so that the window's thread lets go of it, never the work.
        std::shared_ptr<corvane::dravelin::ApplicationContext> context;
        /// Why the library refused to store them, where it did.
        QString storingProblem;
    };
    using Watcher = QFutureWatcher<Outcome>;

    /// Why nothing more can be stored in the library, in the system's words, with its folder; empty where that is not
    /// the reason.
    static QString storingProblem(const corvane::dravelin::ApplicationContext& context);
    static Outcome work(const std::string& path, corvane::dravelin::ApplicationContext& context, QSet<QString> listed,
                        int firstVisualIndex, Progress& progress);
    /// Only the outcome of the latest import counts; that of an abandoned one is dropped.
    void onWorked(quint64 import, Watcher& watcher);
    void onStored(Outcome outcome);
    void listNextBatch();
    void finish(int result, const QString& problem = {});

    MediaStackListViewModel& m_list;
    std::shared_ptr<Progress> m_progress = std::make_shared<Progress>();
    /// The core of the import, for the listing.
    std::shared_ptr<corvane::dravelin::ApplicationContext> m_context;
    /// The work of each import that has not ended yet, an abandoned one's included.
    std::vector<Watcher*> m_works;
    QTimer m_progressTimer;
    QTimer m_listingTimer;
    bool m_running = false;
    quint64 m_import = 0;
    Outcome m_outcome;
    std::size_t m_listed = 0;
    /// Set by `endForRemoval` while the work runs: what it stored goes again as it comes back.
    bool m_removing = false;
};

} // namespace Dravelin::ViewModel
