#include <Dravelin/stacks/SingleMediaStack.h>

#include <Base/core/Dispatch.h>
#include <Base/log/Log.h>
#include <Base/system/FileSystem.h>
#include <Dravelin/settings/Settings.h>
#include <Feedback/analytics/Analytics.h>
#include <Notification/Center.h>
#include <corvane/downloader/ApplicationContext.h>

#include <QFileInfo>
#include <QPointer>

#include <algorithm>

namespace Dravelin::ViewModel {
namespace {

using Result = corvane::dravelin::SingleMediaReceivingResult;
using Stack = SubscriptionDownloader::ViewModel::MediaStackBase;

/// What the notice of a failed download is.
enum class Notice
{
    /// There is none: the download did not fail.
    None,
    /// The one of the output folder, which every stack shares and gives once while it is open.
    OutputFolder,
    /// Its own text, one more notice.
    Text,
    /// Its own text, in the place of the last such notice.
    ReplacingText,
};

/// What one result of a download is to the program, in one place: its label in the analytics, the error that the
/// stack shows, with the title and text of the single-video window for it, and its notice, with the text and whether
/// that offers to try again.
struct Outcome
{
    Result result;
    const char* label;
    Stack::Error error;
    const char* windowTitle;
    const char* windowText;
    Notice notice;
    const char* noticeText = nullptr;
    bool noticeRetries = false;
};

// The context in which the class's tr() looks its texts up, and in which the catalogs hold these.
constexpr char textContext[] = "Dravelin::ViewModel::SingleMediaStack";

constexpr const char* wentWrong =
    QT_TRANSLATE_NOOP("Dravelin::ViewModel::SingleMediaStack", "Oops! Something went wrong.");

constexpr Outcome outcomes[] = {
    {Result::Succeeded, "succeeded", Stack::NoError, nullptr, nullptr, Notice::None},
    {Result::Cancelled, "cancelled", Stack::NoError, nullptr, nullptr, Notice::None},
    {Result::DirectoryCreationError, "failed | download directory creation error",
     Stack::DownloadDirectoryCreationError, wentWrong,
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::SingleMediaStack",
                       "An error occurred during the download. The directory couldn't be created. Select a new "
                       "folder in the settings and try again."),
     Notice::OutputFolder},
    {Result::NotEnoughFreeDiskSpace, "failed | not enough free disk space error", Stack::NotEnoughFreeDiskSpace,
     wentWrong,
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::SingleMediaStack",
                       "An error occurred during the download. Not enough disk space to download files. Free up "
                       "your hard drive space and try again."),
     Notice::OutputFolder},
    {Result::LoginRequired, "failed | login required error", Stack::LoginRequiredError,
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::SingleMediaStack", "Oops! Restricted TikTok video"),
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::SingleMediaStack",
                       "This video has been flagged as potentially inappropriate. TikTok requires you to log in to "
                       "access the video."),
     Notice::Text,
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::SingleMediaStack",
                       "Failed to download the single video. It was flagged as potentially inappropriate on "
                       "TikTok. Log in to access the video.")},
    {Result::InfoReceivingError, "failed | info receiving error", Stack::InfoReceivingError, wentWrong,
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::SingleMediaStack",
                       "An error occurred during the download. The video information couldn't be retrieved. "
                       "Please, try again. If the issue persists, contact support."),
     Notice::Text,
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::SingleMediaStack",
                       "Failed to download the single video due to an information retrieval error."),
     true},
    // The window's words and the notice's differ, each as the user first read it.
    {Result::PhotoPostReceived, "failed | photo post received error", Stack::PhotoPostReceivedError,
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::SingleMediaStack", "Oops! It's a photo post."),
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::SingleMediaStack",
                       "The app doesn't download photos yet, but we'll add this feature soon. In the meantime, "
                       "you can paste a link to a video post."),
     Notice::Text,
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::SingleMediaStack",
                       "This is a photo post. The app doesn\u2019t know how to download photos yet, but "
                       "we\u2019ll add this feature in the near future!")},
    {Result::MediaDownloadingError, "failed | media downloading error", Stack::MediaDownloadingError, wentWrong,
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::SingleMediaStack",
                       "An error occurred during the download. The media data couldn't be retrieved. Please, try "
                       "again. If the issue persists, contact support."),
     Notice::Text,
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::SingleMediaStack",
                       "Failed to download the single video due to a media data download error."),
     true},
    {Result::HostLookupError, "failed | host lookup error", Stack::HostLookupError, wentWrong,
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::SingleMediaStack",
                       "An error occurred during the download. The name of the video's server couldn't be looked "
                       "up. Check your Internet connection and try again."),
     Notice::Text,
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::SingleMediaStack",
                       "Failed to download the single video: the name of its server couldn't be looked up."),
     true},
    // A post that is not there yet may be there on a retry.
    {Result::PostNotFound, "failed | post not found error", Stack::PostNotFoundError,
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::SingleMediaStack", "This post does not exist"),
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::SingleMediaStack",
                       "TikTok says that there is no post at this link: it was deleted, or the link is wrong. Check "
                       "the link and paste it again."),
     Notice::Text,
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::SingleMediaStack",
                       "Failed to download the single video: TikTok says that there is no post at its link."),
     true},
    {Result::UnexpectedError, "failed | unexpected error", Stack::UnknownError, wentWrong,
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::SingleMediaStack",
                       "Unexpected error. Please try downloading again. If the video is private or potentially "
                       "inappropriate, you need to log in to access it, as required by TikTok."),
     Notice::ReplacingText,
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::SingleMediaStack", "Failed to download the single video."), true},
};

/// A result that this program does not know fails as an unexpected one, under its number in the analytics.
const Outcome& outcomeOf(Result result)
{
    const auto known = std::ranges::find(outcomes, result, &Outcome::result);
    if (known != std::end(outcomes))
        return *known;
    return *std::ranges::find(outcomes, Result::UnexpectedError, &Outcome::result);
}

/// The outcome whose error the stack shows; an error that no failure gives is told as an unexpected one.
const Outcome& outcomeShowing(Stack::Error error)
{
    const auto shown = std::ranges::find_if(
        outcomes, [error](const Outcome& outcome) { return outcome.error == error && outcome.windowTitle; });
    return shown != std::end(outcomes) ? *shown : outcomeOf(Result::UnexpectedError);
}

/// A download that fails so may have found no place for its file: its folder, or its file's name, taken.
bool mayBeThePlace(Result result)
{
    return result == Result::MediaDownloadingError || result == Result::DirectoryCreationError ||
           result == Result::UnexpectedError;
}

QString labelOf(Result result)
{
    const Outcome& outcome = outcomeOf(result);
    return outcome.result == result ? QString(outcome.label)
                                    : QString("failed | error %1").arg(static_cast<int>(result));
}

void report(const char* action, Result result)
{
    Feedback::Analytics::addEvent("SingleMedia", action, labelOf(result));
}

} // namespace

SingleMediaStack::SingleMediaStack(QSharedPointer<Settings> settings) : m_settings(std::move(settings))
{
    setItemsModel(m_items);
    connect(this, &SingleMediaStack::errorChanged, this, &SingleMediaStack::tryAgainAvailableChanged);
    connect(this, &SingleMediaStack::errorChanged, this, &SingleMediaStack::errorTextsChanged);
    // A video opened whose file has gone is fetched again, as its link pasted again would be.
    // The views may hold an item for longer than its stack lives.
    m_items.setFetchAgain([stack = QPointer(this)](const corvane::dravelin::MediaItemPtr& media) {
        return stack && stack->download(QString::fromStdString(media->url()));
    });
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

bool SingleMediaStack::download(const QString& link)
{
    if (isBusy()) {
        showBusyNotification(link);
        return false;
    }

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
        showDownloadErrorNotification(Result::UnexpectedError);
        return false;
    }
    m_lastLink = link;
    setOutcome(InfoReceivingState, NoError);
    setCurrentMediaItem(nullptr);
    return true;
}

QString SingleMediaStack::errorTitle() const
{
    return QCoreApplication::translate(textContext, outcomeShowing(error()).windowTitle);
}

QString SingleMediaStack::errorDescription() const
{
    if (error() != NoError && !m_placeProblem.isEmpty())
        return m_placeProblem;
    return QCoreApplication::translate(textContext, outcomeShowing(error()).windowText);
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
    showDownloadErrorNotification(result);
}

void SingleMediaStack::onLoadMedia(Result result, const corvane::dravelin::MediaItemPtr& media)
{
    if (result == Result::Succeeded && media) {
        setOutcome(DoneState, NoError);
        setCurrentMediaItem(m_items.item(listOnce(media)));
        emit mediaLoaded();
    }
    applyFailure(result);
    showDownloadErrorNotification(result);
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
        return setOutcome(DoneState, NoError);
    const QString problem = mayBeThePlace(result) ? placeProblem() : QString();
    const bool changed = problem != std::exchange(m_placeProblem, problem);
    setOutcome(ErrorState, problem.isEmpty() ? outcomeOf(result).error : DownloadDirectoryCreationError);
    if (changed)
        emit errorTextsChanged();
}

QString SingleMediaStack::placeProblem() const
{
    const auto core = m_context.lock();
    if (!core)
        return {};
    // A folder not made yet is made by the download; one that cannot be made fails as such.
    const QString folder = QString::fromStdString(core->singleMediaFolder());
    if (QString problem = QFileInfo::exists(folder) ? folderProblem(folder) : QString(); !problem.isEmpty())
        return problem;
    if (const QFileInfo file(m_currentMediaItem ? m_currentMediaItem->filePath() : QString()); file.isDir())
        return tr("%1 is a folder, where the video should be saved.").arg(file.filePath().toHtmlEscaped());
    return {};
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

void SingleMediaStack::showDownloadErrorNotification(Result result)
{
    auto* center = Notification::Center::instance();
    const Outcome& outcome = outcomeOf(result);
    // What was in the way is told as the output folder's problems are.
    const Notice notice = m_placeProblem.isEmpty() ? outcome.notice : Notice::OutputFolder;
    if (!center || !m_settings || !m_settings->downloadErrorNotificationsEnabled() || m_state != ErrorState ||
        notice == Notice::None)
        return;

    Notification::NotificationData data;
    data.type = Notification::NotificationType::Error;
    data.title = tr("Download error");
    const QString id = errorNotificationId();
    if (notice == Notice::OutputFolder) {
        if (center->hasNotification(id))
            return;
        if (!m_placeProblem.isEmpty())
            data.description = m_placeProblem;
        else if (outcome.error == NotEnoughFreeDiskSpace)
            fillNotEnoughSpaceError(data);
        else if (const auto core = m_context.lock())
            fillDirectoryCreationError(data, QString::fromStdString(core->singleMediaFolder()));
        else
            fillDirectoryCreationError(data);
        data.pin = true;
        return center->pushNotification(std::move(data), id, this);
    }

    data.description = QCoreApplication::translate(textContext, outcome.noticeText);
    if (outcome.noticeRetries) {
        data.firstAction = std::make_unique<Notification::Action>(
            tr("Try Again"),
            [self = QPointer<SingleMediaStack>(this)] {
                if (self)
                    self->redownloadLastOne();
            },
            true);
    }
    if (outcome.notice == Notice::ReplacingText)
        center->pushNotification(std::move(data), id, this, center->hasNotification(id));
    else
        center->pushNotification(std::move(data));
}

} // namespace Dravelin::ViewModel
