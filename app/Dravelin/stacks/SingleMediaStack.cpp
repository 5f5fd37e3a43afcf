/*
 * Runs the downloads of single posts from a link to a listed item or an error with its notice.
 * `download` hands the core two callbacks tagged with a serial, and when a result arrives the
 * serial decides whether it moves the window's state or belongs to an overtaken link. Failures
 * pass through `applyFailure`, which sets the error from the outcome table and, for some results,
 * first has the disk examined before the notice is given. A second counter, the attempt, drops
 * such an examination once a newer download or failure has come.
 */
#include <Dravelin/stacks/SingleMediaStack.h>

#include <Base/core/Dispatch.h>
#include <Base/log/Log.h>
#include <Base/system/FileSystem.h>
#include <Dravelin/settings/Settings.h>
#include <Dravelin/stacks/SingleMediaOutcome.h>
#include <Feedback/analytics/Analytics.h>
#include <Notification/Center.h>
#include <corvane/downloader/ApplicationContext.h>

#include <QFileInfo>
#include <QPointer>

namespace Dravelin::ViewModel {
namespace {

using Result = corvane::dravelin::SingleMediaReceivingResult;
using Notice = SingleMediaOutcome::Notice;

/// A download that fails so may have found no place for its file: its folder, or its file's name, taken.
bool mayBeThePlace(Result result)
{
    // For these results applyFailure() looks at the disk before it gives a notice. Others, such as
    // a missing login or a full disk, already name their cause.
    return result == Result::MediaDownloadingError || result == Result::DirectoryCreationError ||
           result == Result::UnexpectedError;
}

// Successes and cancellations are counted too, not only failures. A download that the core refuses
// by throwing is not reported here.
void report(const char* action, Result result)
{
    Feedback::Analytics::addEvent("SingleMedia", action, SingleMediaOutcome::labelOf(result));
}

} // namespace

SingleMediaStack::SingleMediaStack(QSharedPointer<Settings> settings) : m_settings(std::move(settings))
{
    setItemsModel(m_items);
    // Whether a retry is offered and what the window says are both computed from error(), so their
    // signals must follow each change of it, or QML bindings would keep old values.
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
    // Overtaken downloads have their own controllers, so stopping the current one does not reach
    // them.
    for (const auto& [serial, overtaken] : m_overtaken)
        overtaken.second->stop();
}

void SingleMediaStack::setApplicationContext(std::weak_ptr<corvane::dravelin::ApplicationContext> context)
{
    // Only a weak reference is kept, so the stack does not prolong the core's life. Each use locks
    // it anew and has to cope with an empty result; here that gives an empty list.
    m_context = std::move(context);
    const auto core = m_context.lock();
    m_items.assign(core ? core->singleMedias() : std::vector<corvane::dravelin::MediaItemPtr>{});
    m_filter.applySort();
}

// Both callbacks of one download carry the same serial. The route is chosen when the result
// arrives, not when the callback is made, since the download may be overtaken in between.
template <typename Handler>
auto SingleMediaStack::resultOf(unsigned serial, Handler handler)
{
    return Base::Dispatch::executableInContextThread(
        this, [this, serial, handler](Result result, const corvane::dravelin::MediaItemPtr& media) {
            // Say link A has serial 1 and link B overtakes it with serial 2. A's result finds 1
            // unequal to 2 and goes the overtaken way, while B's goes to the handler.
            if (serial == m_serial)
                return (this->*handler)(result, media);
            // A serial that is neither the current one nor listed here is ignored.
            if (const auto overtaken = m_overtaken.find(serial); overtaken != m_overtaken.end())
                onOvertakenLoaded(serial, overtaken->second.first, result, media);
        });
}

bool SingleMediaStack::download(const QString& link)
{
    const auto core = m_context.lock();
    // Being busy alone does not refuse a link: when the core says it no longer receives a single
    // post, the new link may overtake. A busy stack without a core refuses; an idle one goes on to
    // the throw below and fails.
    if (isBusy() && (!core || core->receivesSingleMedia())) {
        showBusyNotification(link);
        return false;
    }

    try {
        if (!core)
            throw std::runtime_error("the library is not loaded");
        // The number is only tried here. It becomes m_serial once the core has accepted, so an
        // exception leaves m_serial, m_controller and m_overtaken as they were.
        const unsigned serial = m_serial + 1;
        auto controller = core->getSingleMedia(link.toStdString(), resultOf(serial, &SingleMediaStack::onLoadMediaInfo),
                                               resultOf(serial, &SingleMediaStack::onLoadMedia));
        // The link on its way gave way to this one, and goes on behind it.
        if (isBusy())
            m_overtaken.emplace(m_serial, std::pair(m_lastLink, m_controller));
        // The serial, link and controller of the old download had to be stored above before these
        // assignments replace them.
        m_serial = serial;
        m_controller = std::move(controller);
    } catch (const std::exception& error) {
        // The core refuses before it has loaded: the link fails as any other would.
        Base::Log::warning(QString("Single post download refused: %1").arg(error.what()));
        // The link is set before the failure is applied, so that redownloadLastOne() retries this
        // link. The item is cleared first because the search for a place problem would otherwise
        // examine the file of the previous post.
        m_lastLink = link;
        setCurrentMediaItem(nullptr);
        applyFailure(Result::UnexpectedError);
        return false;
    }
    // Makes a disk examination still running for an earlier failure stale, so its answer cannot
    // put this download into the error state.
    ++m_attempt;
    m_lastLink = link;
    setOutcome(InfoReceivingState, NoError);
    setCurrentMediaItem(nullptr);
    return true;
}

QString SingleMediaStack::errorTitle() const
{
    // Without an error the words of the unexpected error come back, so the window must go by state
    // or error to know whether to show them.
    return SingleMediaOutcome::translated(SingleMediaOutcome::showing(error()).windowTitle);
}

QString SingleMediaStack::errorDescription() const
{
    // A place problem is cleared at the next failure, not when a download starts. The check of
    // error() keeps an old one from being told meanwhile.
    if (error() != NoError && !m_placeProblem.isEmpty())
        return m_placeProblem;
    return SingleMediaOutcome::translated(SingleMediaOutcome::showing(error()).windowText);
}

void SingleMediaStack::show()
{
    if (const auto core = m_context.lock())
        Base::FileSystem::show(QString::fromStdString(core->singleMediaFolder()));
}

// A link refused because the stack was busy does not become the last link; one that the core
// refused does.
void SingleMediaStack::redownloadLastOne()
{
    if (!m_lastLink.isEmpty())
        download(m_lastLink);
}

// Changes no state itself: the stack leaves its busy state when a Cancelled result arrives and
// applyFailure() handles it. Overtaken downloads go on.
void SingleMediaStack::cancelDownload()
{
    if (m_controller)
        m_controller->stop();
}

void SingleMediaStack::clear()
{
    // The core's records go first, if there is a core; the visible list is emptied either way.
    if (const auto core = m_context.lock())
        core->removeAllSingleMedia();
    m_items.clear();
}

void SingleMediaStack::onLoadMediaInfo(Result result, const corvane::dravelin::MediaItemPtr& media)
{
    // On success the item shown is a provisional one outside the list. onLoadMedia() replaces it
    // with the listed item once the file is there.
    if (result == Result::Succeeded && media) {
        setOutcome(LoadingState, NoError);
        setCurrentMediaItem(QSharedPointer<MediaItem>::create(media, MediaItem::Cover::Pending));
    }
    report("InfoReceived", result);
    // Does nothing after a success, as applyFailure() returns at once for it.
    applyFailure(result);
}

void SingleMediaStack::onLoadMedia(Result result, const corvane::dravelin::MediaItemPtr& media)
{
    if (result == Result::Succeeded && media) {
        setOutcome(DoneState, NoError);
        // listOnce() runs first and gives the row, so the window and the list share one item
        // object, also when the post had been listed before.
        setCurrentMediaItem(m_items.item(listOnce(media)));
        emit mediaLoaded();
    }
    applyFailure(result);
    report("MediaReceived", result);
}

// Leaves the state, the error and the current item alone, because they belong to the newer link.
void SingleMediaStack::onOvertakenLoaded(unsigned serial, const QString& link, Result result,
                                         const corvane::dravelin::MediaItemPtr& media)
{
    m_overtaken.erase(serial);
    report("MediaReceived", result);
    if (result == Result::Succeeded && media) {
        listOnce(media);
        emit mediaLoaded();
    } else if (result != Result::Cancelled) {
        // A cancelled download ends without a notice.
        showOvertakenErrorNotification(result, link);
    }
}

// The state changes before the error, so a handler of stateChanged still reads the previous error.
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

// Returns a row of m_items, not of the sorted filter. Posts are matched by id, so fetching a
// listed post again adds no second row; a new one goes to row 0.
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
    // A cancellation counts as a normal end, with neither error nor notice.
    if (result == Result::Cancelled)
        return setOutcome(DoneState, NoError);
    // Must come before the lambda below copies the counter, so that this failure's own examination
    // matches.
    ++m_attempt;
    // Clears the problem of an earlier failure; otherwise the window would blame the old place
    // until the disk answers.
    setPlaceProblem({});
    setOutcome(ErrorState, SingleMediaOutcome::of(result).error);
    if (!mayBeThePlace(result))
        return showDownloadErrorNotification(result);
    // What was in the way, if anything, is what the window and the notice tell: they wait for the look at the place.
    findPlaceProblem([this, result, attempt = m_attempt](const QString& problem) {
        // If this failure was attempt 4 and a new link has made it 5, the answer is dropped
        // together with its notice.
        if (attempt != m_attempt)
            return;
        if (!problem.isEmpty()) {
            setPlaceProblem(problem);
            // The general error already on show turns into the directory error, since the place is
            // now known to be the cause.
            setOutcome(ErrorState, DownloadDirectoryCreationError);
        }
        showDownloadErrorNotification(result);
    });
}

void SingleMediaStack::setPlaceProblem(const QString& problem)
{
    // The exchange stores the new text and returns the old one, so the signal goes out only when
    // the text really changes.
    if (problem != std::exchange(m_placeProblem, problem))
        emit errorTextsChanged();
}

// Without a core `found` is called before this method returns; otherwise it is called later, when
// the disk has been examined.
void SingleMediaStack::findPlaceProblem(std::function<void(const QString& problem)> found)
{
    const auto core = m_context.lock();
    if (!core)
        return found({});
    // Both paths are copied here, so the examination on the other thread does not touch the
    // stack's members.
    const QString folder = singleMediaFolder();
    const QString file = m_currentMediaItem ? m_currentMediaItem->filePath() : QString();
    findOnDisk(
        this,
        [folder, file] {
            // A folder not made yet is made by the download; one that cannot be made fails as such.
            if (QString problem = QFileInfo::exists(folder) ? folderProblem(folder) : QString(); !problem.isEmpty())
                return problem;
            // The path is empty while no post is known, and an empty path is no folder. The name
            // is escaped because the message is rich text.
            if (QFileInfo(file).isDir())
                return tr("%1 is a folder, where the video should be saved.").arg(file.toHtmlEscaped());
            return QString();
        },
        std::move(found));
}

QString SingleMediaStack::singleMediaFolder() const
{
    const auto core = m_context.lock();
    return core ? QString::fromStdString(core->singleMediaFolder()) : QString();
}

// Leaves the running download and its state untouched. Unlike the failure notices, this one does
// not depend on the setting for download error notifications.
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
    data.firstAction = tryAgain(refusedLink);
    center->pushNotification(std::move(data));
}

void SingleMediaStack::showOvertakenErrorNotification(Result result, const QString& link)
{
    auto* center = Notification::Center::instance();
    const SingleMediaOutcome& outcome = SingleMediaOutcome::of(result);
    // The window shows another link: the notice tells what it would have.
    const char* text = outcome.noticeText ? outcome.noticeText : outcome.windowText;
    // The text is missing only where the row has neither notice nor window words, as for a
    // success. The directory and disk space rows have no notice text, so here their window text
    // serves.
    if (!center || !m_settings || !m_settings->downloadErrorNotificationsEnabled() || !text)
        return;
    Notification::NotificationData data;
    data.type = Notification::NotificationType::Error;
    data.title = tr("Download error");
    data.description = SingleMediaOutcome::translated(text);
    if (outcome.noticeRetries)
        data.firstAction = tryAgain(link);
    center->pushNotification(std::move(data));
}

std::unique_ptr<Notification::Action> SingleMediaStack::tryAgain(const QString& link)
{
    // The notice may outlive the stack, hence the guarded pointer; the click then does nothing.
    return std::make_unique<Notification::Action>(
        tr("Try Again"),
        [self = QPointer<SingleMediaStack>(this), link] {
            if (self)
                self->download(link);
        },
        true);
}

void SingleMediaStack::showDownloadErrorNotification(Result result)
{
    auto* center = Notification::Center::instance();
    const SingleMediaOutcome& outcome = SingleMediaOutcome::of(result);
    // What was in the way is told as the output folder's problems are.
    const Notice notice = m_placeProblem.isEmpty() ? outcome.notice : Notice::OutputFolder;
    // The state is checked because only a failure still on show deserves this notice.
    if (!center || !m_settings || !m_settings->downloadErrorNotificationsEnabled() || m_state != ErrorState ||
        notice == Notice::None)
        return;

    Notification::NotificationData data;
    data.type = Notification::NotificationType::Error;
    data.title = tr("Download error");
    const QString id = errorNotificationId();
    if (notice == Notice::OutputFolder) {
        // One notice about the folder is enough while it stays open, so repeated failures add no
        // more.
        if (center->hasNotification(id))
            return;
        data.pin = true;
        // The concrete problem found on the disk wins over the general words. Without one, only
        // the disk space and directory creation results get here, and each has its own way of
        // filling the notice.
        if (!m_placeProblem.isEmpty())
            data.description = m_placeProblem;
        else if (outcome.error == NotEnoughFreeDiskSpace)
            fillNotEnoughSpaceError(data, singleMediaFolder());
        else
            return pushDirectoryCreationError(std::move(data), singleMediaFolder());
        return center->pushNotification(std::move(data), id, this);
    }

    data.description = SingleMediaOutcome::translated(outcome.noticeText);
    if (outcome.noticeRetries) {
        // Unlike tryAgain(), this button holds no link: it takes the last link at the time of the
        // click.
        data.firstAction = std::make_unique<Notification::Action>(
            tr("Try Again"),
            [self = QPointer<SingleMediaStack>(this)] {
                if (self)
                    self->redownloadLastOne();
            },
            true);
    }
    // A replacing notice needs the fixed id so that the open one can be found again; the last
    // argument tells whether there is one. Plain text notices go without an id and add up.
    if (outcome.notice == Notice::ReplacingText)
        center->pushNotification(std::move(data), id, this, center->hasNotification(id));
    else
        center->pushNotification(std::move(data));
}

} // namespace Dravelin::ViewModel
