#include <Dravelin/stacks/MediaStackWithoutWatermarks.h>

#include <Base/core/Dispatch.h>
#include <Base/system/FileSystem.h>
#include <Feedback/analytics/Analytics.h>
#include <Notification/Center.h>
#include <corvane/downloader/ApplicationContext.h>

namespace Dravelin::ViewModel {
namespace {

using Result = corvane::dravelin::WatermarkRemovingResult;

QString failureText(Result result)
{
    switch (result) {
    case Result::NotEnoughFreeDiskSpace:
        return QObject::tr("Not enough free disk space.");
    case Result::DirectoryCreationError:
        return QObject::tr("Failed to create a directory for the videos without watermarks.");
    case Result::FileOpeningError:
        return QObject::tr("Couldn't open the video.");
    default:
        return QObject::tr("Couldn't remove the watermark from the video.");
    }
}

} // namespace

MediaStackWithoutWatermarks::MediaStackWithoutWatermarks()
{
    setItemsModel(m_items);
}

MediaStackWithoutWatermarks::~MediaStackWithoutWatermarks()
{
    stop();
}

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

void MediaStackWithoutWatermarks::stop()
{
    for (const auto& [id, controller] : m_removals)
        controller->stop();
}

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
    Feedback::Analytics::addEvent("WatermarkRemoving", "Start", source, int(videos.size()));
    emit removeProgressChanged();
}

void MediaStackWithoutWatermarks::onWatermarkRemoveCompleted(Result result,
                                                             const corvane::dravelin::MediaItemPtr& media, size_t id)
{
    m_removals.erase(id);
    if (result == Result::Succeeded && media) {
        addCopy(media);
        ++m_successCount;
    } else if (result != Result::Cancelled) {
        if (auto* center = Notification::Center::instance()) {
            Notification::NotificationData data;
            data.type = Notification::NotificationType::Error;
            data.title = tr("Watermark removal error");
            data.description = failureText(media ? result : Result::UnexpectedError);
            center->pushNotification(std::move(data));
        }
    }
    emit removeProgressChanged();
    if (m_removals.empty())
        showSummary();
}

void MediaStackWithoutWatermarks::startRemoval(corvane::dravelin::ApplicationContext& context, const QString& video)
{
    const size_t id = ++m_lastRemovalId;
    auto callback = Base::Dispatch::executableInContextThread(
        this, [this, id](Result result, const corvane::dravelin::MediaItemPtr& media) {
            onWatermarkRemoveCompleted(result, media, id);
        });
    try {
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
    const int count = std::exchange(m_successCount, 0);
    auto* center = Notification::Center::instance();
    if (count > 0 && center)
        center->pushShortTermNotification(tr("%n watermark(s) removed", nullptr, count));
}

} // namespace Dravelin::ViewModel
