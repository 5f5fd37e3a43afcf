#include <Dravelin/stacks/MediaStackWithoutWatermarks.h>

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

/// The label of the usage event that tells how one removal ended.
QString resultLabel(Result result)
{
    switch (result) {
    case Result::Succeeded:
        return "succeeded";
    case Result::Cancelled:
        return "cancelled";
    case Result::DirectoryCreationError:
        return "failed | directory creation error";
    case Result::NotEnoughFreeDiskSpace:
        return "failed | not enough free disk space error";
    case Result::FileOpeningError:
        return "failed | file opening error";
    case Result::FileCreatingError:
        return "failed | file creating error";
    case Result::WatermarkRemovingError:
        return "failed | watermark removing error";
    case Result::UnexpectedError:
        return "failed | unexpected error";
    case Result::NotAVideo:
        return "failed | not a video";
    case Result::NoVideoTrack:
        return "failed | no video track";
    case Result::FileCutShort:
        return "failed | file cut short";
    case Result::VideoTooSmall:
        return "failed | video too small";
    }
    return QString("failed | error %1").arg(int(result));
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
        reportFailure(result, m_videos[id]);
    }
    m_videos.erase(id);
    if (m_removals.erase(id) > 0)
        emit removeProgressChanged();
    if (m_removals.empty())
        showSummary();
    Feedback::Analytics::addEvent(analyticsCategory, "Removed", resultLabel(result));
}

const char* MediaStackWithoutWatermarks::failureDescription(Result result)
{
    switch (result) {
    case Result::DirectoryCreationError:
        return QT_TR_NOOP("Directory creation error occurred.");
    case Result::NotEnoughFreeDiskSpace:
        return QT_TR_NOOP("Not enough free disk space.");
    case Result::FileOpeningError:
        return QT_TR_NOOP("File opening error occurred.");
    case Result::FileCreatingError:
        return QT_TR_NOOP("File creation error occurred.");
    case Result::WatermarkRemovingError:
        return QT_TR_NOOP("Deletion error occurred.");
    case Result::NotAVideo:
        return QT_TR_NOOP("not a video");
    case Result::NoVideoTrack:
        return QT_TR_NOOP("no video track");
    case Result::FileCutShort:
        return QT_TR_NOOP("the file is cut short");
    case Result::VideoTooSmall:
        return QT_TR_NOOP("too small to have a watermark");
    default:
        return QT_TR_NOOP("Unexpected error occurred.");
    }
}

void MediaStackWithoutWatermarks::reportFailure(Result result, const QString& video)
{
    // Where the copy could not be written, the folder of the copies may tell why.
    const bool aboutFolder = result == Result::DirectoryCreationError || result == Result::FileCreatingError;
    const auto core = m_context.lock();
    if (!aboutFolder || !core)
        return pushFailure(result, video, {});
    findFolderProblem(this, QString::fromStdString(core->mediaWithoutWatermarkFolder()),
                      [this, result, video](const QString& problem) { pushFailure(result, video, problem); });
}

void MediaStackWithoutWatermarks::pushFailure(Result result, const QString& video, const QString& folderProblem)
{
    auto* center = Notification::Center::instance();
    if (!center)
        return;
    Notification::NotificationData data;
    data.type = Notification::NotificationType::Error;
    data.title = tr("Failed to remove watermark");
    //: A file's name, and what went wrong with it.
    data.description = tr("%1: %2").arg(QFileInfo(video).fileName().toHtmlEscaped(),
                                        folderProblem.isEmpty() ? tr(failureDescription(result)) : folderProblem);
    center->pushNotification(std::move(data));
}

void MediaStackWithoutWatermarks::startRemoval(corvane::dravelin::ApplicationContext& context, const QString& video)
{
    const size_t id = ++m_lastRemovalId;
    m_videos[id] = video;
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
        center->pushShortTermNotification(tr("%n watermarks successfully removed", nullptr, count));
}

} // namespace Dravelin::ViewModel
