#include <Dravelin/stacks/SingleMediaStack.h>

#include <Base/core/Dispatch.h>
#include <Base/log/Log.h>
#include <Base/system/FileSystem.h>
#include <Dravelin/settings/Settings.h>
#include <Feedback/analytics/Analytics.h>
#include <Notification/Center.h>
#include <corvane/downloader/ApplicationContext.h>

namespace Dravelin::ViewModel {
namespace {

using Result = corvane::dravelin::SingleMediaReceivingResult;

QString resultLabel(Result result)
{
    switch (result) {
    case Result::Succeeded:
        return "succeeded";
    case Result::Cancelled:
        return "cancelled";
    case Result::DirectoryCreationError:
        return "failed | download directory creation error";
    case Result::NotEnoughFreeDiskSpace:
        return "failed | not enough free disk space error";
    case Result::LoginRequired:
        return "failed | login required error";
    case Result::InfoReceivingError:
        return "failed | info receiving error";
    case Result::PhotoPostReceived:
        return "failed | photo post received error";
    case Result::MediaDownloadingError:
        return "failed | media downloading error";
    case Result::UnexpectedError:
        return "failed | unexpected error";
    }
    return QString("failed | error %1").arg(static_cast<int>(result));
}

void report(const char* action, Result result)
{
    Feedback::Analytics::addEvent("SingleMedia", action, resultLabel(result));
}

SubscriptionDownloader::ViewModel::MediaStackBase::Error errorOf(Result result)
{
    using Base = SubscriptionDownloader::ViewModel::MediaStackBase;
    switch (result) {
    case Result::DirectoryCreationError:
        return Base::DownloadDirectoryCreationError;
    case Result::NotEnoughFreeDiskSpace:
        return Base::NotEnoughFreeDiskSpace;
    case Result::LoginRequired:
        return Base::LoginRequiredError;
    case Result::InfoReceivingError:
        return Base::InfoReceivingError;
    case Result::PhotoPostReceived:
        return Base::PhotoPostReceivedError;
    case Result::MediaDownloadingError:
        return Base::MediaDownloadingError;
    default:
        return Base::UnknownError;
    }
}

} // namespace

SingleMediaStack::SingleMediaStack(QSharedPointer<Settings> settings) : m_settings(std::move(settings))
{
    setItemsModel(m_items);
    connect(this, &SingleMediaStack::errorChanged, this, &SingleMediaStack::tryAgainAvailableChanged);
}

SingleMediaStack::~SingleMediaStack()
{
    if (m_controller)
        m_controller->stop();
}

void SingleMediaStack::setApplicationContext(std::weak_ptr<corvane::dravelin::ApplicationContext> context)
{
    m_context = std::move(context);
    const auto core = m_context.lock();
    m_items.assign(core ? core->singleMedias() : std::vector<corvane::dravelin::MediaItemPtr>{});
    m_filter.applySort();
}

void SingleMediaStack::download(const QString& link)
{
    if (isBusy())
        return showBusyNotification(link);

    const auto core = m_context.lock();
    try {
        if (!core)
            throw std::runtime_error("the library is not loaded");
        using Base::Dispatch;
        m_controller = core->getSingleMedia(
            link.toStdString(),
            Dispatch::executableInContextThread(this, Dispatch::bind(&SingleMediaStack::onLoadMediaInfo, this)),
            Dispatch::executableInContextThread(this, Dispatch::bind(&SingleMediaStack::onLoadMedia, this)));
    } catch (const std::exception& error) {
        // The core refuses before it has loaded: the link fails as any other would.
        Base::Log::warning(QString("Single post download refused: %1").arg(error.what()));
        m_lastLink = link;
        setCurrentMediaItem(nullptr);
        applyFailure(Result::UnexpectedError);
        showDownloadErrorNotification();
        return;
    }
    m_lastLink = link;
    setOutcome(InfoReceivingState, NoError);
    setCurrentMediaItem(nullptr);
}

void SingleMediaStack::show()
{
    if (const auto core = m_context.lock())
        Base::FileSystem::show(QString::fromStdString(core->singleMediaFolder()));
}

void SingleMediaStack::redownloadLastOne()
{
    if (!m_lastLink.isEmpty())
        download(m_lastLink);
}

void SingleMediaStack::cancelDownload()
{
    if (m_controller)
        m_controller->stop();
}

void SingleMediaStack::clear()
{
    if (const auto core = m_context.lock())
        core->removeAllSingleMedia();
    m_items.clear();
}

void SingleMediaStack::onLoadMediaInfo(Result result, const corvane::dravelin::MediaItemPtr& media)
{
    if (result == Result::Succeeded && media) {
        setOutcome(LoadingState, NoError);
        setCurrentMediaItem(QSharedPointer<MediaItem>::create(media, MediaItem::Cover::Pending));
    }
    report("InfoReceived", result);
    applyFailure(result);
    showDownloadErrorNotification();
}

void SingleMediaStack::onLoadMedia(Result result, const corvane::dravelin::MediaItemPtr& media)
{
    if (result == Result::Succeeded && media) {
        setOutcome(DoneState, NoError);
        setCurrentMediaItem(m_items.item(listOnce(media)));
        emit mediaLoaded();
    }
    applyFailure(result);
    showDownloadErrorNotification();
    report("MediaReceived", result);
}

void SingleMediaStack::setOutcome(State state, Error error)
{
    if (m_state != state) {
        m_state = state;
        emit stateChanged(state);
    }
    setError(error);
}

void SingleMediaStack::setCurrentMediaItem(QSharedPointer<MediaItem> item)
{
    m_currentMediaItem = std::move(item);
    emit currentMediaItemChanged();
}

int SingleMediaStack::listOnce(const corvane::dravelin::MediaItemPtr& media)
{
    const std::string id = media->id();
    for (int row = 0; row < m_items.rowCount(); ++row)
        if (m_items.media(row)->id() == id)
            return row;
    m_items.insertNew(0, media);
    return 0;
}

void SingleMediaStack::applyFailure(Result result)
{
    if (result == Result::Succeeded)
        return;
    if (result == Result::Cancelled)
        setOutcome(DoneState, NoError);
    else
        setOutcome(ErrorState, errorOf(result));
}

void SingleMediaStack::showBusyNotification(const QString& refusedLink)
{
    auto* center = Notification::Center::instance();
    if (!center)
        return;
    Notification::NotificationData data;
    data.type = Notification::NotificationType::Error;
    data.title = tr("Single post download error");
    data.description = tr("Can\u2019t download the single post right now. Please wait a few minutes and retry.");
    // The button retries the link that was refused, not the one that kept it waiting.
    data.firstAction = std::make_unique<Notification::Action>(
        tr("Try Again"),
        [self = QPointer<SingleMediaStack>(this), refusedLink] {
            if (self)
                self->download(refusedLink);
        },
        true);
    center->pushNotification(std::move(data));
}

void SingleMediaStack::showDownloadErrorNotification()
{
    auto* center = Notification::Center::instance();
    if (!center || !m_settings || !m_settings->downloadErrorNotificationsEnabled() || m_state != ErrorState)
        return;

    Notification::NotificationData data;
    data.type = Notification::NotificationType::Error;
    data.title = tr("Download error");
    const QString id = errorNotificationId();
    auto addTryAgain = [this, &data] {
        data.firstAction = std::make_unique<Notification::Action>(
            tr("Try Again"),
            [self = QPointer<SingleMediaStack>(this)] {
                if (self)
                    self->redownloadLastOne();
            },
            true);
    };

    switch (error()) {
    case NotEnoughFreeDiskSpace:
    case DownloadDirectoryCreationError:
        if (center->hasNotification(id))
            return;
        if (error() == NotEnoughFreeDiskSpace)
            fillNotEnoughSpaceError(data);
        else if (const auto core = m_context.lock())
            fillDirectoryCreationError(data, QString::fromStdString(core->singleMediaFolder()));
        else
            fillDirectoryCreationError(data);
        data.pin = true;
        return center->pushNotification(std::move(data), id, this);
    case InfoReceivingError:
        data.description = tr("Failed to download the single video due to an information retrieval error.");
        addTryAgain();
        return center->pushNotification(std::move(data));
    case MediaDownloadingError:
        data.description = tr("Failed to download the single video due to a media data download error.");
        addTryAgain();
        return center->pushNotification(std::move(data));
    case PhotoPostReceivedError:
        data.description = tr("This is a photo post. The app doesn\u2019t know how to download photos yet, but "
                              "we\u2019ll add this feature in the near future!");
        return center->pushNotification(std::move(data));
    case LoginRequiredError:
        data.description = tr("Failed to download the single video. It was flagged as potentially inappropriate on "
                              "TikTok. Log in to access the video.");
        return center->pushNotification(std::move(data));
    default:
        data.description = tr("Failed to download the single video.");
        addTryAgain();
        center->pushNotification(std::move(data), id, this, center->hasNotification(id));
    }
}

} // namespace Dravelin::ViewModel
