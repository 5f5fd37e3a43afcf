/*
 * Starts watermark removals through the core and keeps the list of copies they produce. Each
 * removal gets its own id, under which its video path and its controller are held until the result
 * arrives. Success, failure, cancellation and a start that throws all end in
 * `onWatermarkRemoveCompleted`, which lists the copy or reports the failure, drops the id and,
 * once no removal is left, shows a summary. The core is held weakly and locked for each use, so
 * the methods that need it have to cope with its absence.
 */
#include <Dravelin/stacks/MediaStackWithoutWatermarks.h>

#include <Dravelin/stacks/WatermarkOutcome.h>

#include <Base/core/Dispatch.h>
#include <Base/system/FileSystem.h>
#include <Feedback/analytics/Analytics.h>
#include <Notification/Center.h>
#include <corvane/downloader/ApplicationContext.h>

#include <QFileInfo>

namespace Dravelin::ViewModel {
namespace {

using Result = corvane::dravelin::WatermarkRemovingResult;

constexpr char analyticsCategory[] = "Watermark";

} // namespace

MediaStackWithoutWatermarks::MediaStackWithoutWatermarks()
{
    setItemsModel(m_items);
}

MediaStackWithoutWatermarks::~MediaStackWithoutWatermarks()
{
    stop();
}

// With a core that is already gone the list becomes empty, so no items of an earlier library stay
// in it.
void MediaStackWithoutWatermarks::setApplicationContext(std::weak_ptr<corvane::dravelin::ApplicationContext> context)
{
    m_context = std::move(context);
    const auto core = m_context.lock();
    m_items.assign(core ? core->mediaWithoutWatermark() : std::vector<corvane::dravelin::MediaItemPtr>{});
    m_filter.applySort();
}

void MediaStackWithoutWatermarks::show()
{
    if (const auto core = m_context.lock())
        Base::FileSystem::show(QString::fromStdString(core->mediaWithoutWatermarkFolder()));
}

// Entries stay in `m_removals` here; each one leaves when its result reaches
// `onWatermarkRemoveCompleted`.
void MediaStackWithoutWatermarks::stop()
{
    for (const auto& [id, controller] : m_removals)
        controller->stop();
}

// Without a core the list is kept too, so that it does not empty while the stored copies remain.
void MediaStackWithoutWatermarks::clear()
{
    const auto core = m_context.lock();
    if (!core)
        return;
    core->removeAllMediaWithoutWatermark();
    m_items.clear();
}

void MediaStackWithoutWatermarks::deleteWatermark(const QStringList& videos, const QString& source)
{
    const auto core = m_context.lock();
    // Without a library, or without a file, there is nothing to start and nothing to announce.
    if (!core || videos.isEmpty())
        return;
    for (const QString& video : videos)
        startRemoval(*core, video);
    emit removeProgressChanged();
    // Said without the tick of a notice of success: a failure may follow it a moment later.
    if (auto* center = Notification::Center::instance())
        center->pushShortTermNotification(tr("Removal Started"), Notification::NotificationType::Information);
    Feedback::Analytics::addEvent(analyticsCategory, "Remove", source);
}

void MediaStackWithoutWatermarks::onWatermarkRemoveCompleted(Result result,
                                                             const corvane::dravelin::MediaItemPtr& media, size_t id)
{
    // The core always hands over the stored copy with a success; one without it cannot be listed.
    if (result == Result::Succeeded && !media)
        result = Result::UnexpectedError;
    if (result == Result::Succeeded) {
        addCopy(media);
        ++m_successCount;
    } else if (result != Result::Cancelled) {
        // Must come before the erase below, which drops the path that the message names. A
        // cancelled removal gets no message.
        reportFailure(result, m_videos[id]);
    }
    m_videos.erase(id);
    // A removal that threw at its start has no entry here, so it emits nothing; `deleteWatermark`
    // emits once after its loop.
    if (m_removals.erase(id) > 0)
        emit removeProgressChanged();
    if (m_removals.empty())
        showSummary();
    Feedback::Analytics::addEvent(analyticsCategory, "Removed", WatermarkOutcome::labelOf(result));
}

// The lambda holds its own copy of `video`, because the caller erases the referenced string as
// soon as this method returns.
void MediaStackWithoutWatermarks::reportFailure(Result result, const QString& video)
{
    const auto core = m_context.lock();
    if (!WatermarkOutcome::of(result).aboutFolder || !core)
        return pushFailure(result, video, {});
    findFolderProblem(this, QString::fromStdString(core->mediaWithoutWatermarkFolder()),
                      [this, result, video](const QString& problem) { pushFailure(result, video, problem); });
}

// An empty `folderProblem` selects the general cause for the result. The name is escaped so that
// characters such as `<` in it are not read as markup, and both values go into one `arg` call so
// that a `%2` within a file name stays as it is.
void MediaStackWithoutWatermarks::pushFailure(Result result, const QString& video, const QString& folderProblem)
{
    auto* center = Notification::Center::instance();
    if (!center)
        return;
    Notification::NotificationData data;
    data.type = Notification::NotificationType::Error;
    data.title = tr("Failed to remove watermark");
    //: A file's name, and what went wrong with it.
    data.description =
        tr("%1: %2").arg(QFileInfo(video).fileName().toHtmlEscaped(),
                         folderProblem.isEmpty() ? WatermarkOutcome::of(result).translatedCause() : folderProblem);
    center->pushNotification(std::move(data));
}

void MediaStackWithoutWatermarks::startRemoval(corvane::dravelin::ApplicationContext& context, const QString& video)
{
    // An id rather than the path is the key, so the same video can be requested twice without the
    // entries colliding.
    const size_t id = ++m_lastRemovalId;
    m_videos[id] = video;
    auto callback = Base::Dispatch::executableInContextThread(
        this, [this, id](Result result, const corvane::dravelin::MediaItemPtr& media) {
            onWatermarkRemoveCompleted(result, media, id);
        });
    try {
        // The right side is evaluated first, so a throw leaves no empty controller in the map for
        // `stop` to call.
        m_removals[id] = context.removeWatermark(video.toStdString(), std::move(callback));
    } catch (const std::exception&) {
        onWatermarkRemoveCompleted(Result::UnexpectedError, nullptr, id);
    }
}

void MediaStackWithoutWatermarks::addCopy(const corvane::dravelin::MediaItemPtr& media)
{
    m_items.insertNew(0, media);
    m_currentMediaItem = m_items.item(0);
    emit currentMediaItemChanged();
    emit mediaLoaded();
}

void MediaStackWithoutWatermarks::showSummary()
{
    // Resetting the count lets the next batch start from 0. Batches that overlap share one
    // summary: if two videos are running and a third is added, with one failing, a single notice
    // at the end reports 2.
    const int count = std::exchange(m_successCount, 0);
    auto* center = Notification::Center::instance();
    if (count > 0 && center)
        center->pushShortTermNotification(tr("%n watermarks successfully removed", nullptr, count));
}

} // namespace Dravelin::ViewModel
