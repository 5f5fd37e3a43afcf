#pragma once

#include <Dravelin/main/LibraryMessage.h>
#include <Dravelin/stacks/ImportExportStacksResult.h>
#include <corvane/downloader/ApplicationContext.h>

#include <QFutureWatcher>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace Dravelin::ViewModel {

/// Writes the stacks of the library to a file while the window goes on drawing: the window's thread only takes the
/// list of stacks, and the file is built, written and synced on the program's blocking work, which a disk that has
/// stopped answering holds instead. The end of the program gives such an export up, and the file it would have
/// replaced stays as it was; the unfinished file that it leaves beside it is removed by the next start, once its disk
/// answers. GUI thread only.
class StacksExport : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Cant'create StacksExport!")
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)

public:
    explicit StacksExport(QObject* parent = nullptr);
    /// Forgets a running export, which goes on alone and tells nobody.
    ~StacksExport() override;

    /// Begins writing the stacks of `context` to the file at `path`. False, and nothing begins, while another export
    /// runs or without a library.
    bool start(const QString& path, const corvane::dravelin::ApplicationContext& context);

    bool running() const { return m_running; }
    /// The message that tells how an export ended, as `finished` gives it: see `StacksFileOutcome::exported`.
    Q_INVOKABLE Dravelin::ViewModel::LibraryMessage message(int result, const QString& path, int count,
                                                            const QString& problem) const;

signals:
    void runningChanged();
    /// The export has ended. `result` is an `ImportExportStacksResult`, `count` the number of stacks written to the
    /// file at `path`, and `problem` why it could not be written, in the system's words, or empty.
    void finished(int result, const QString& path, int count, const QString& problem);

private:
    struct Outcome
    {
        ImportExportStacksResultNamespace::ImportExportStacksResult result;
        int count = 0;
        QString problem;
    };

    static Outcome write(const QString& path, const std::vector<corvane::dravelin::SubscriptionPtr>& stacks);
    void onWritten();

    QFutureWatcher<Outcome> m_watcher;
    bool m_running = false;
    QString m_path;
};

} // namespace Dravelin::ViewModel
