#pragma once

#include <Dravelin/stacks/MediaListModel.h>
#include <Dravelin/stacks/MediaStackWithoutWatermarksFilter.h>
#include <SubscriptionDownloader/stacks/MediaStackBase.h>
#include <corvane/downloader/Results.h>
#include <corvane/runtime/Controller.h>

#include <QtQml/qqmlregistration.h>
#include <map>

namespace corvane::dravelin {
class ApplicationContext;
}

namespace Dravelin::ViewModel {

/// Has the core make watermark-free copies of videos, and lists them. A failure is told by a notification and never
/// by `error`. GUI thread only.
class MediaStackWithoutWatermarks : public SubscriptionDownloader::ViewModel::MediaStackBase
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Cant'create MediaStackWithoutWatermarks!")
    Q_PROPERTY(Dravelin::ViewModel::MediaItem* currentMediaItem READ currentMediaItem NOTIFY currentMediaItemChanged)
    Q_PROPERTY(bool isRemoveInProgress READ isRemoveInProgress NOTIFY removeProgressChanged)

public:
    MediaStackWithoutWatermarks();
    /// Stops the removals.
    ~MediaStackWithoutWatermarks() override;

    /// Lists the copies of a core that has just loaded.
    void setApplicationContext(std::weak_ptr<corvane::dravelin::ApplicationContext> context);

    QSortFilterProxyModel* mediaList() override { return m_filter.attach(m_items); }
    /// The last copy that was made.
    MediaItem* currentMediaItem() const { return m_currentMediaItem.data(); }
    bool isRemoveInProgress() const { return !m_removals.empty(); }

    void show() override;
    /// Asks every removal to end. They are in progress until they have answered.
    Q_INVOKABLE void stop();
    /// Forgets all copies. Their files stay, and the removals go on.
    Q_INVOKABLE void clear();
    /// Starts a removal for each file. `source` names the place that asked, for the usage statistics.
    Q_INVOKABLE void deleteWatermark(const QStringList& videos, const QString& source);

signals:
    void currentMediaItemChanged();
    void removeProgressChanged();

protected slots:
    void onWatermarkRemoveCompleted(corvane::dravelin::WatermarkRemovingResult result,
                                    const corvane::dravelin::MediaItemPtr& media, size_t id);

private:
    void startRemoval(corvane::dravelin::ApplicationContext& context, const QString& video);
    void addCopy(const corvane::dravelin::MediaItemPtr& media);
    /// Names the file, and what went wrong with it: where the copy could not be written, why no copy can be written
    /// in the folder of the copies, if the disk tells why.
    void reportFailure(corvane::dravelin::WatermarkRemovingResult result, const QString& video);
    /// The notice of the failure; with `folderProblem`, that in place of the failure's own words.
    void pushFailure(corvane::dravelin::WatermarkRemovingResult result, const QString& video,
                     const QString& folderProblem);
    void showSummary();

    std::weak_ptr<corvane::dravelin::ApplicationContext> m_context;
    std::map<size_t, std::shared_ptr<corvane::Controller>> m_removals;
    /// The file of each removal under way, by the same key.
    std::map<size_t, QString> m_videos;
    size_t m_lastRemovalId = 0;
    /// Since no removal was last in progress.
    int m_successCount = 0;
    QSharedPointer<MediaItem> m_currentMediaItem;
    MediaListModel m_items;
    MediaStackWithoutWatermarksFilter m_filter;
};

} // namespace Dravelin::ViewModel
