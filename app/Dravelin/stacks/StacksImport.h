#pragma once

#include <Dravelin/stacks/ImportExportStacksResult.h>
#include <corvane/downloader/ApplicationContext.h>

#include <QObject>
#include <QSet>
#include <QTimer>

#include <atomic>
#include <optional>
#include <stop_token>
#include <thread>

namespace Dravelin::ViewModel {

class MediaStackListViewModel;

/// Imports a file of stacks while the window goes on drawing. A worker reads the whole file and checks it, leaves out
/// what is listed already and stores the new stacks in the library in one transaction; only then are they listed, a
/// batch at a time, and their first runs started. Until the stacks are stored the import can be cancelled, and then
/// leaves the library as it was; a file whose read never ends holds neither the cancel nor the end of the program.
/// GUI thread only.
class StacksImport : public QObject
{
    Q_OBJECT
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
    /// Abandons a running import.
    ~StacksImport() override;

    /// Begins importing the file at `path` into the library of `context`. False, and nothing begins, while another
    /// import runs.
    bool start(const QString& path, std::shared_ptr<corvane::dravelin::ApplicationContext> context);
    /// Stops an import whose stacks are not stored yet: it ends with `Cancelled`, and nothing has been added.
    Q_INVOKABLE void cancel();
    /// Cancels, and waits until the worker has let go of the library; an import that is listing stops listing.
    /// For a library that is about to be closed. Announces no end.
    void abandon();

    bool running() const { return m_running; }
    Stage stage() const { return Stage(m_progress.stage.load()); }
    int done() const { return m_progress.done; }
    int total() const { return m_progress.total; }
    bool cancellable() const { return m_running && stage() != Listing && !m_progress.cancel.stop_requested(); }

    /// The words for a value that refused a file, with its line.
    static QString describe(const corvane::dravelin::OversizedValue& oversized);
    /// The words for the cause that refused a whole file.
    static QString describe(const corvane::dravelin::ImportProblem& problem);

signals:
    void runningChanged();
    void progressChanged();
    /// The import has ended. `result` is an `ImportExportStacksResult`, `added` counts the stacks it has listed,
    /// `problem` tells what in the file refused it, or is empty, and `listedAlready` counts the entries of the file
    /// that were left out as the list held them already, or the file did further up.
    void finished(int result, int added, const QString& problem, int listedAlready);

private:
    /// Shared with the worker.
    struct Progress
    {
        std::atomic<int> stage = Reading;
        std::atomic<int> done = 0;
        std::atomic<int> total = 0;
        /// Also ends a read of the file that never ends, as on a share that has stopped answering.
        std::stop_source cancel;
    };

    /// What the worker hands back.
    struct Outcome
    {
        ImportExportStacksResultNamespace::ImportExportStacksResult result = ImportExportStacksResultNamespace::Success;
        std::vector<corvane::dravelin::SubscriptionPtr> added;
        int listedAlready = 0;
        std::optional<corvane::dravelin::ImportProblem> problem;
    };

    static Outcome work(const std::string& path, corvane::dravelin::ApplicationContext& context, QSet<QString> listed,
                        int firstVisualIndex, Progress& progress);
    /// Only the outcome of the latest import counts.
    void onStored(quint64 import, Outcome outcome);
    void listNextBatch();
    void finish(int result, const QString& problem = {});
    void joinWorker();

    MediaStackListViewModel& m_list;
    Progress m_progress;
    std::thread m_worker;
    /// Keeps the core alive for the worker, which must never be the one to let go of it last.
    std::shared_ptr<corvane::dravelin::ApplicationContext> m_context;
    QTimer m_progressTimer;
    QTimer m_listingTimer;
    bool m_running = false;
    quint64 m_import = 0;
    Outcome m_outcome;
    std::size_t m_listed = 0;
};

} // namespace Dravelin::ViewModel
