/*
 * Ties one subscription of the core to what the views show of it: state, items, counts, title and
 * notices. A run starts in the constructor for a new subscription and in startRun() for an
 * existing one, and hands the core a set of callbacks. The load states that come back move the
 * stack on, and items are inserted only while it is receiving. At the end the result becomes
 * state, error, limit and pause, from which the notice is then chosen. Until a subscription has
 * been adopted, m_subscription is null and the getters fall back on pending or empty values.
 */
#include <Dravelin/stacks/MediaStack.h>

#include <Base/core/Dispatch.h>
#include <Base/log/Log.h>
#include <Base/system/FileSystem.h>
#include <Dravelin/search/SearchFilters.h>
#include <Dravelin/settings/Settings.h>
#include <Dravelin/stacks/SerializingVisitor.h>
#include <Dravelin/stacks/SingleMediaOutcome.h>
#include <Dravelin/stacks/SubscriptionOutcome.h>
#include <Feedback/analytics/Analytics.h>
#include <Notification/Center.h>
#include <corvane/downloader/ApplicationContext.h>

#include <QFileInfo>
#include <QPointer>
#include <QUrl>

namespace Dravelin::ViewModel {
namespace {

using corvane::dravelin::ContentReceivingResult;
using corvane::dravelin::MediaSourceType;
using corvane::subscriptiondownloader::SubscriptionLoadState;

constexpr char limitedKey[] = "limited";

// An empty result sends no event, so a finished run reports just the sources that have one.
void reportResult(const char* action, const std::optional<ContentReceivingResult>& result)
{
    if (result)
        Feedback::Analytics::addEvent("Subscription", action, SubscriptionOutcome::label(*result));
}

/// Calls `member` on the stack unless its list has dropped it meanwhile: the core's late answers go nowhere then.
template <typename Member>
auto whileListed(Member member, MediaStack* stack)
{
    // The test is made when the answer arrives, not when the callback is built, because the stack
    // may be dropped in between. Forwarding the arguments lets one wrapper serve callbacks of
    // different signatures.
    return [member, stack](auto&&... arguments) -> void {
        if (!stack->dropped())
            std::invoke(member, stack, std::forward<decltype(arguments)>(arguments)...);
    };
}

/// An account chooses what to download; a hashtag or a track has only its feed.
corvane::dravelin::DownloadSettings feedOnly()
{
    return {};
}

} // namespace

// The common start of a stack whose subscription does not exist yet. Type and name come from
// `info`, and m_subscription stays null until onSubscriptionCreated() receives it.
MediaStack::MediaStack(int visualIndex, bool restored, const corvane::dravelin::SubscriptionInfo& info,
                       const ContextPtr& context, QSharedPointer<Settings> settings)
    : SubscriptionDownloader::ViewModel::MediaStack(visualIndex, restored, QString::fromStdString(info.id)),
      m_stackType(toStackType(info.type)),
      m_name(QString::fromStdString(info.name)),
      m_settings(std::move(settings)),
      m_context(context)
{
    followOutcome();
    setState(ReceivingState);
}

MediaStack::MediaStack(const corvane::dravelin::SubscriptionInfo& info, int visualIndex,
                       const corvane::dravelin::DownloadSettings& downloadSettings, const ContextPtr& context,
                       QSharedPointer<Settings> settings)
    : MediaStack(visualIndex, /*restored=*/false, info, context, std::move(settings))
{
    // downloadSettings() answers from these until the subscription arrives;
    // onSubscriptionCreated() then empties them.
    m_pendingSettings = effectiveSettings(info.type, downloadSettings);
    setController(context->subscribe(info, m_pendingSettings, makeCallbacks()));
}

MediaStack::MediaStack(corvane::dravelin::SubscriptionPtr subscription, int visualIndex, const ContextPtr& context,
                       QSharedPointer<Settings> settings)
    : SubscriptionDownloader::ViewModel::MediaStack(visualIndex, /*restored=*/true),
      m_stackType(toStackType(subscription->type())),
      m_settings(std::move(settings)),
      m_context(context)
{
    followOutcome();
    setState(DoneState);
    if (subscription->isLikedPrivate().value_or(false))
        setError(PrivateLikedError);
    // Comes after the error for private likes and replaces it, as the stack has one error at a
    // time.
    if (subscription->settingsUnreadable())
        setOutcome(ErrorState, SettingsUnreadableError);
    // The parameter is empty after this call, so the checks above come first and the items are
    // read through m_subscription. The call also gives the model its fetch function before any
    // view model can be made.
    adoptSubscription(std::move(subscription));
    m_items.assign(m_subscription->mediaItems());
    countUnwatchedWhenAsked();
}

corvane::dravelin::DownloadSettings MediaStack::effectiveSettings(corvane::dravelin::SubscriptionType type,
                                                                  const corvane::dravelin::DownloadSettings& wanted)
{
    return type == corvane::dravelin::SubscriptionType::User ? wanted : feedOnly();
}

QString MediaStack::name(bool decorated) const
{
    // The subscription's name wins over the one given at the start, since it can change during a
    // run; announceNewTitle() watches for that.
    const QString name = m_subscription ? QString::fromStdString(m_subscription->name()) : m_name;
    if (!decorated)
        return name;
    switch (m_stackType) {
    case StackTypeEnum::Hashtag:
        return '#' + name;
    case StackTypeEnum::Music:
        return QChar(0x266B) + name;
    default:
        return '@' + name;
    }
}

QStringList MediaStack::sourceNames(const std::set<MediaSourceType>& sources)
{
    QStringList names;
    // This list sets the order of the names, whatever the order in the set. A source that is not
    // in it gets no name.
    for (auto [source, name] : {std::pair{MediaSourceType::Feed, tr("feed")},
                                {MediaSourceType::Liked, tr("liked")},
                                {MediaSourceType::Favorites, tr("favorites")}})
        if (sources.contains(source))
            names.append(name);
    return names;
}

QString MediaStack::noticeTitle() const
{
    const QString name = title(/*decorated=*/true);
    const std::set<MediaSourceType> sources = downloadSettings().sources;
    // A stack that is no account, or an account that takes only its feed, goes by its name alone.
    // An account with feed and likes gets "(feed, liked)" after it.
    if (m_stackType != StackTypeEnum::User || sources == std::set{MediaSourceType::Feed})
        return name;
    return tr("%1 (%2)").arg(name, sourceNames(sources).join(", "));
}

QString MediaStack::filterString() const
{
    if (!m_subscription)
        return {};
    const corvane::dravelin::DownloadSettings settings = m_subscription->settings();
    const QStringList sources = sourceNames(settings.sources);

    const auto day = [](std::int64_t seconds) { return QDateTime::fromSecsSinceEpoch(seconds).date(); };
    QString dates;
    if (settings.fromDate && settings.toDate) {
        const QDate from = day(*settings.fromDate);
        const QDate to = day(*settings.toDate);
        // Two limits that fall on the same local day are shown as one date rather than as a range.
        dates = from == to ? from.toString(Qt::ISODate)
                           : QString("%1 - %2").arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate));
    } else if (settings.fromDate) {
        dates = tr("after %1").arg(day(*settings.fromDate).toString(Qt::ISODate));
    } else if (settings.toDate) {
        dates = tr("before %1").arg(day(*settings.toDate).toString(Qt::ISODate));
    }

    QStringList parts{sources.join(", "), dates};
    // Drops an empty part, so that the separator appears only when both sources and dates are
    // there.
    parts.removeAll(QString());
    return parts.join(QString(" \u2219 "));
}

QString MediaStack::profilePic() const
{
    const corvane::dravelin::MediaItemPtr avatar = m_subscription ? m_subscription->avatar() : nullptr;
    return avatar ? QUrl::fromLocalFile(QString::fromStdString(avatar->filePath())).toString() : QString();
}

bool MediaStack::limited() const
{
    // A missing or unreadable attribute converts to 0, which means not limited.
    return m_subscription && QString::fromStdString(m_subscription->attribute(limitedKey)).toInt() == 1;
}

corvane::dravelin::DownloadSettings MediaStack::downloadSettings() const
{
    return m_subscription ? m_subscription->settings() : m_pendingSettings;
}

int MediaStack::videosCount() const
{
    return m_subscription ? int(m_subscription->mediaCount()) : 0;
}

int MediaStack::feedCount() const
{
    return m_subscription ? int(m_subscription->postCount(corvane::dravelin::MediaSourceType::Feed)) : 0;
}

int MediaStack::likedCount() const
{
    return m_subscription ? int(m_subscription->postCount(corvane::dravelin::MediaSourceType::Liked)) : 0;
}

int MediaStack::favoritesCount() const
{
    return m_subscription ? int(m_subscription->postCount(corvane::dravelin::MediaSourceType::Favorites)) : 0;
}

QString MediaStack::downloadMoreText()
{
    // The number passed chooses the plural form of the translation and takes the place of %Ln,
    // written as the locale does.
    return tr("Download %Ln more", nullptr, int(depthPartSize));
}

int MediaStack::postCount() const
{
    return feedCount() + likedCount() + favoritesCount();
}

MediaFilter& MediaStack::mediaFilter()
{
    // The filter is made at the first request. Whichever of filter and subscription comes second
    // joins the two: here if the subscription is already there, otherwise in adoptSubscription().
    if (!m_filter) {
        m_filter = std::make_unique<MediaStackFilter>();
        if (m_subscription)
            m_filter->setSubscription(m_subscription);
    }
    return *m_filter;
}

void MediaStack::show()
{
    if (const QString path = folder(); !path.isEmpty())
        Base::FileSystem::show(path);
}

QString MediaStack::folder() const
{
    // The context is held weakly, so it may be gone. The path is then empty, as it is before there
    // is a subscription, and show() does nothing.
    const ContextPtr context = m_context.lock();
    return m_subscription && context
               ? QString::fromStdString(context->subscriptionFolder(m_subscription, MediaSourceType::Feed))
               : QString();
}

void MediaStack::resetFilter()
{
    if (m_filter)
        m_filter->setContentFilterMode(MediaFilter::All);
}

void MediaStack::resetUnwatchedCount()
{
    // Clearing marks can emit itemWatched, whose slot sets the count anew from the whole list.
    // Zero is therefore set afterwards: the other way round, items still marked further down would
    // bring the number back.
    m_items.markLeadingWatched();
    setUnwatchedCount(0);
    emit unwatchedCountChanged();
}

void MediaStack::update(bool soft)
{
    // A soft update passes over a stack that the user stopped or that has reached its limit. A
    // forced one forgets the stop first, and is not held back by the limit.
    if (soft && (stoppedByUser() || limited()))
        return;
    if (!soft)
        clearStoppedByUser();
    // The signal goes out only if a run has really started.
    if (startRun())
        emit updateTriggered();
}

void MediaStack::startFirstRun()
{
    startRun();
}

bool MediaStack::startRun()
{
    // A stack has one run at a time, so a request made during a run is refused and changes
    // nothing.
    if (!m_subscription || isRunning() || dropped())
        return false;
    if (m_subscription->settingsUnreadable()) {
        setOutcome(ErrorState, SettingsUnreadableError);
        return false;
    }
    const ContextPtr context = m_context.lock();
    if (!context)
        return false;
    try {
        setController(context->update(m_subscription, makeCallbacks()));
    } catch (const std::exception& error) {
        // A core that is being shut down refuses; the run fails as any other would.
        Base::Log::warning("MediaStack", QString("Couldn't update %1: %2").arg(title(), error.what()));
        setOutcome(ErrorState, UnknownError);
        return false;
    }
    // Reached only when the core has accepted the run, so a refusal keeps the error set above. The
    // error and limit of the previous run are cleared here, and applyResult() sets them again if
    // they still hold.
    setState(ReceivingState);
    setError(NoError);
    setLimited(false);
    return true;
}

bool MediaStack::fetchAgain(const corvane::dravelin::MediaItemPtr& media)
{
    // A second request while the first is under way starts nothing more, and still answers that
    // the file is coming.
    if (m_refetching.contains(media))
        return true;
    const ContextPtr context = m_context.lock();
    if (!context || !m_subscription || dropped())
        return false;
    try {
        using Base::Dispatch;
        context->fetchAgain(m_subscription, media,
                            Dispatch::executableInContextThread(this, whileListed(&MediaStack::onFetchedAgain, this)));
    } catch (const std::exception& error) {
        Base::Log::warning("MediaStack", QString("Couldn't fetch an item of %1 again: %2").arg(title(), error.what()));
        return false;
    }
    // Noted only once the core has accepted. An entry left by a refused request would make each
    // later call answer true with no fetch behind it.
    m_refetching.insert(media);
    m_items.setFetchingAgain(media, true);
    return true;
}

void MediaStack::onFetchedAgain(corvane::dravelin::SingleMediaReceivingResult result,
                                const corvane::dravelin::MediaItemPtr& media)
{
    using Result = corvane::dravelin::SingleMediaReceivingResult;
    // Done before any of the returns below, so that the item can be requested again however this
    // fetch ended.
    m_refetching.erase(media);
    // Whatever the result: a file that failed is told as it is now.
    m_items.setFetchingAgain(media, false);
    auto* center = Notification::Center::instance();
    if (!center || result == Result::Cancelled)
        return;
    const QFileInfo file(QString::fromStdString(media->filePath()));
    // Escaped so that a name is not taken for markup: "a<b.mp4" becomes "a&lt;b.mp4".
    const QString name = file.fileName().toHtmlEscaped();
    Notification::NotificationData data;
    if (result == Result::Succeeded) {
        // Success is told only if the setting for completed downloads is on; without settings it
        // is not told.
        if (!m_settings || !m_settings->downloadCompletedNotificationsEnabled())
            return;
        data.type = Notification::NotificationType::Done;
        data.title = tr("Download is complete");
        data.description = tr("%1 has been downloaded again.").arg(name);
        return center->pushNotification(std::move(data));
    }
    // Told whatever the settings: the user asked for this file, and was told that it is on its way.
    data.type = Notification::NotificationType::Error;
    data.title = tr("Download error");
    if (result != Result::DirectoryCreationError) {
        data.description = SingleMediaOutcome::refetchFailure(result).arg(name);
        return center->pushNotification(std::move(data));
    }
    // Shared, as the function that takes it may be copied.
    findDirectoryCreationError(
        this, file.absolutePath(),
        [data = std::make_shared<Notification::NotificationData>(std::move(data))](const QString& description) {
            data->description = description;
            // The center is looked up again, as it may have gone before the description is ready.
            // The data is moved out, so this function can push only one notice.
            if (auto* center = Notification::Center::instance())
                center->pushNotification(std::move(*data));
        });
}

void MediaStack::downloadNext()
{
    if (!m_subscription)
        return;
    // Cleared here whether or not a run can start; startRun() clears it only when one does.
    setLimited(false);
    update(/*soft=*/false);
    Feedback::Analytics::addEvent("TooManyMedia", "DownloadNext", "MediaCount", m_items.rowCount());
}

void MediaStack::downloadAll()
{
    if (!m_subscription)
        return;
    setLimited(false);
    corvane::dravelin::DownloadSettings settings = m_subscription->settings();
    // update() passes the core the subscription and no separate settings, so the flag has to be
    // stored there before the run starts. It stays stored, and later runs find it too.
    settings.ignoreDepthLimit = true;
    m_subscription->setSettings(settings);
    update(/*soft=*/false);
    Feedback::Analytics::addEvent("TooManyMedia", "DownloadAll", "MediaCount", m_items.rowCount());
}

void MediaStack::setSettingsAgain(SearchFilters* filters)
{
    if (!m_subscription || !filters || !m_subscription->settingsUnreadable())
        return;
    // Stored before the update, because startRun() turns back while the settings count as
    // unreadable.
    m_subscription->setSettings(effectiveSettings(m_subscription->type(), filters->coreFilters()));
    emit filtersChanged();
    setOutcome(DoneState, NoError);
    update(/*soft=*/false);
}

void MediaStack::remove(bool quiet)
{
    stopController();
    // The member is emptied before the core removes the subscription, so anything that asks the
    // stack meanwhile finds none. The local pointer keeps it for the call.
    const corvane::dravelin::SubscriptionPtr subscription = std::exchange(m_subscription, nullptr);
    if (const ContextPtr context = m_context.lock(); context && subscription)
        context->remove(subscription);
    if (!quiet)
        emit removeTriggered();
}

bool MediaStack::containLikedFilter() const
{
    return containsSource(MediaSourceType::Liked);
}

bool MediaStack::containFavoritesFilter() const
{
    return containsSource(MediaSourceType::Favorites);
}

bool MediaStack::containFeedFilter() const
{
    return containsSource(MediaSourceType::Feed);
}

void MediaStack::onMediaUnwatchedChanged()
{
    // Counts the list again rather than subtracting one, since the item watched may be one that
    // does not count, such as a further picture of a post.
    setUnwatchedCount(m_items.countUnwatched());
}

void MediaStack::onLoadStackStatusChanged(const corvane::dravelin::SubscriptionPtr& subscription,
                                          SubscriptionLoadState loadState,
                                          const corvane::dravelin::SubscriptionReceivingResult& result)
{
    // `subscription` is used only in the InLine state and `result` only in the Finished state.
    switch (loadState) {
    case SubscriptionLoadState::InLine:
        onSubscriptionCreated(subscription);
        break;
    case SubscriptionLoadState::Cooldown:
        setState(CooldownState);
        break;
    case SubscriptionLoadState::Receiving:
        setState(ReceivingState);
        break;
    case SubscriptionLoadState::Finished:
        onReceivingFinished(result);
        break;
    }
}

void MediaStack::onLoadMedia(const corvane::dravelin::MediaItemPtr& media)
{
    // Stands before the check below, so that a new name is announced even when the item itself is
    // not taken.
    announceNewTitle();
    if (state() != ReceivingState || !media)
        return;
    // Counted before the new item is in the list, which would count it.
    const int unwatched = unwatchedCount();
    m_items.insertNew(takeInsertPosition(), media);
    // The badge and the notice count what the summary counts: the posts, not the avatar nor a photo post's further
    // pictures.
    if (corvane::dravelin::startsPost(*media)) {
        // With 3 posts unwatched, a new photo post of four pictures makes 4 and not 7: only the
        // item that starts the post adds to the count.
        setUnwatchedCount(unwatched + 1);
        increaseUpdatedCount();
    } else if (media->mediaType() == corvane::dravelin::MediaType::Avatar) {
        emit profilePicChanged();
    }
    emit mediaLoaded();
}

int MediaStack::countUnwatched() const
{
    return m_items.countUnwatched();
}

std::shared_ptr<corvane::subscriptiondownloader::Subscription> MediaStack::subscription() const
{
    return m_subscription;
}

void MediaStack::setLimited(bool limited)
{
    // The value is compared with the stored attribute, so an unchanged one is neither written nor
    // announced. Before the subscription exists there is nowhere to store it.
    if (!m_subscription || limited == this->limited())
        return;
    m_subscription->setAttribute(limitedKey, limited ? "1" : "0");
    emit limitedChanged();
}

std::shared_ptr<SubscriptionDownloader::SerializingVisitor> MediaStack::createSerializingVisitor() const
{
    return std::make_shared<SerializingVisitor>();
}

bool MediaStack::containsSource(MediaSourceType source) const
{
    // Pending settings are not looked at, so a stack still without its subscription contains no
    // source.
    return m_subscription && m_subscription->settings().sources.contains(source);
}

void MediaStack::adoptSubscription(corvane::dravelin::SubscriptionPtr subscription)
{
    m_subscription = std::move(subscription);
    // The title that announceNewTitle() compares with from now on. Setting it here emits nothing;
    // onSubscriptionCreated() announces the title itself.
    m_announcedTitle = title();
    // An item opened whose file has gone or changed is fetched again into its place. The views may hold an item for
    // longer than its stack lives.
    m_items.setFetchAgain([stack = QPointer(this)](const corvane::dravelin::MediaItemPtr& media) {
        return stack && stack->fetchAgain(media);
    });
    if (m_filter)
        m_filter->setSubscription(m_subscription);
    // The connection is unique, so adopting a subscription again does not make each watched item
    // count twice.
    connect(&m_items, &MediaListModel::itemWatched, this, &MediaStack::onMediaUnwatchedChanged, Qt::UniqueConnection);
    setItemsModel(m_items);
}

corvane::dravelin::SubscriptionReceiverCallbacks MediaStack::makeCallbacks()
{
    using Base::Dispatch;
    return {
        .onLoadStartTime =
            Dispatch::executableInContextThread(this, whileListed(&MediaStack::onLoadStartTimeReceived, this)),
        .onLoadStatus =
            Dispatch::executableInContextThread(this, whileListed(&MediaStack::onLoadStackStatusChanged, this)),
        .onMedia = Dispatch::executableInContextThread(this, whileListed(&MediaStack::onLoadMedia, this)),
    };
}

void MediaStack::onSubscriptionCreated(const corvane::dravelin::SubscriptionPtr& subscription)
{
    // Each update puts the stack in line with the subscription that it has: nothing else about it changes.
    if (subscription && subscription == m_subscription)
        return setState(WaitingState);
    if (subscription) {
        // The subscription is adopted before the signals below, so that slots reading the title or
        // the filters get its values. Its type replaces the one that was given at the start.
        adoptSubscription(subscription);
        m_pendingSettings = {};
        setStackType(toStackType(subscription->type()));
        storeInitialVisualIndex();
    }
    // Reached also with a null subscription: the stack then waits and signals, with nothing
    // adopted.
    setState(WaitingState);
    emit stackInitializedChanged();
    emit titleChanged();
    emit filtersChanged();
}

void MediaStack::onReceivingFinished(const corvane::dravelin::SubscriptionReceivingResult& result)
{
    reportResult("ReceivingFinish", result.feed);
    reportResult("LikedReceivingFinish", result.liked);
    reportResult("FavoritesReceivingFinish", result.favorites);
    announceNewTitle();
    // The notice reads state, error and limit, so the result has to be applied before it is
    // chosen.
    applyResult(result);
    showFinishedNotice();
    emit downloadCompleted();
    emit lastUpdateTimeChanged();
}

void MediaStack::announceNewTitle()
{
    // Called for each item received, and emits only when the title differs from the one announced
    // last.
    if (title() == m_announcedTitle)
        return;
    m_announcedTitle = title();
    emit titleChanged();
}

void MediaStack::applyResult(const corvane::dravelin::SubscriptionReceivingResult& result)
{
    const SubscriptionOutcome::Applied applied = SubscriptionOutcome::apply(result);
    // Set before the state, so that a slot on stateChanged that reads outcome() already sees the
    // limit.
    if (applied.limited)
        setLimited(true);
    setState(applied.state);
    // Without an error in the result the current one stays, which is NoError after a normal start
    // in startRun().
    if (applied.error)
        setError(*applied.error);
    // Comes after the state, because onStateChanged() takes the pause away while the stack is
    // running.
    if (applied.paused)
        setPaused(true);
}

// outcome() stores nothing and is worked out from these four values at each call. A further value
// used there needs its own connection here, or the views would keep showing the old outcome.
void MediaStack::followOutcome()
{
    connect(this, &MediaStack::stateChanged, this, &MediaStack::outcomeChanged);
    connect(this, &MediaStack::errorChanged, this, &MediaStack::outcomeChanged);
    connect(this, &MediaStack::limitedChanged, this, &MediaStack::outcomeChanged);
    connect(this, &MediaStack::stackTypeChanged, this, &MediaStack::outcomeChanged);
}

StackOutcome MediaStack::outcome() const
{
    return SubscriptionOutcome::shown(state(), error(), m_stackType, limited());
}

void MediaStack::setOutcome(State state, Error error)
{
    setState(state);
    setError(error);
}

void MediaStack::setStackType(StackTypeEnum::Type type)
{
    if (m_stackType == type)
        return;
    m_stackType = type;
    emit stackTypeChanged();
}

void MediaStack::setPaused(bool paused)
{
    if (m_paused == paused)
        return;
    m_paused = paused;
    emit pausedChanged();
}

void MediaStack::onStateChanged()
{
    if (isRunning())
        setPaused(false);
}

void MediaStack::showFinishedNotice()
{
    // The functions below use the center without testing it, so this check has to stay ahead of
    // them. The setting for error notices governs the limit and photo notices as well.
    if (!Notification::Center::instance() || !m_settings || !m_settings->downloadErrorNotificationsEnabled())
        return;
    // At most one notice is shown for a run: an error goes before the limit, and the limit before
    // the hint about photos.
    if (state() == ErrorState)
        showDownloadErrorNotification();
    else if (limited())
        showUserLimitedNotification();
    else if (state() == DoneState && error() == PhotoPostReceivedError)
        showPhotoPostsNotification();
}

void MediaStack::showDownloadErrorNotification()
{
    using Notice = SubscriptionOutcome::Notice;
    Notification::Center& center = *Notification::Center::instance();
    const QString id = errorNotificationId();
    const SubscriptionOutcome::RunNotice notice = SubscriptionOutcome::notice(error());
    Notification::NotificationData data;
    data.type = Notification::NotificationType::Error;
    data.title = tr("Download error");
    if (notice.notice == Notice::FolderUnusable || notice.notice == Notice::DiskFull) {
        // The output folder's notice stands for every stack, and does not pile up.
        if (center.hasNotification(id))
            return;
        // Only the two folder errors are pinned, and the return above keeps a second one from
        // being added while a notice with this id exists.
        data.pin = true;
        if (notice.notice == Notice::DiskFull) {
            fillNotEnoughSpaceError(data, folder());
            return center.pushNotification(std::move(data), id, this);
        }
        return pushDirectoryCreationError(std::move(data), folder());
    }
    // The text has a place for the name, and the notice decides whether the name carries its sign.
    // It is escaped like the file names above.
    data.description = notice.text.arg(title(notice.decoratedName).toHtmlEscaped());
    // Where trying again makes sense it takes the first button and viewing the second; otherwise
    // viewing moves up to the first.
    if (notice.offersRetry) {
        data.firstAction = tryAgainButton();
        data.secondAction = viewButton();
    } else {
        data.firstAction = viewButton();
    }
    // Under the one error id, the others come quietly while one is shown.
    if (notice.notice == Notice::Shared)
        center.pushNotification(std::move(data), id, this, center.hasNotification(id));
    else
        center.pushNotification(std::move(data));
}

void MediaStack::showUserLimitedNotification()
{
    // A track goes by its bare title here.
    const QString name = m_stackType == StackTypeEnum::Music ? title() : title(/*decorated=*/true);
    Notification::NotificationData data;
    data.type = Notification::NotificationType::Limits;
    data.title = tr("Limit has been reached");
    data.description = tr("%1 has too many items.").arg(name.toHtmlEscaped());
    data.firstAction = viewButton();
    // The button names the size of the next part, and downloadNext() clears the limit before it
    // starts the run.
    data.secondAction = button(downloadMoreText(), &MediaStack::downloadNext);
    Notification::Center::instance()->pushNotification(std::move(data));
}

void MediaStack::showPhotoPostsNotification()
{
    Notification::NotificationData data;
    data.type = Notification::NotificationType::Information;
    data.title = tr("Photo posts found");
    data.description = tr("The %1 account has photos. The app doesn't know how to download them yet, but we'll add "
                          "this feature in the near future!")
                           .arg(title().toHtmlEscaped());
    Notification::Center::instance()->pushNotification(std::move(data));
}

std::unique_ptr<Notification::Action> MediaStack::button(const QString& title, void (MediaStack::*effect)())
{
    // A notice can stay on screen after its stack has gone. The guarded pointer is null then, and
    // pressing the button does nothing.
    return std::make_unique<Notification::Action>(
        title,
        [self = QPointer<MediaStack>(this), effect] {
            if (self)
                std::invoke(effect, *self);
        },
        true);
}

std::unique_ptr<Notification::Action> MediaStack::tryAgainButton()
{
    return button(tr("Try Again"), &MediaStack::updateByUser);
}

std::unique_ptr<Notification::Action> MediaStack::viewButton()
{
    return button(tr("View"), &MediaStack::viewStackRequested);
}

} // namespace Dravelin::ViewModel
