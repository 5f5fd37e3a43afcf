#pragma once

#include <Dravelin/stacks/MediaListModel.h>
#include <Dravelin/stacks/MediaStackFilter.h>
#include <Dravelin/stacks/StackOutcome.h>
#include <Dravelin/stacks/StackType.h>
#include <SubscriptionDownloader/stacks/MediaStack.h>
#include <corvane/downloader/Callbacks.h>
#include <corvane/downloader/SubscriptionInfo.h>

#include <QtQml/qqmlregistration.h>
#include <set>

namespace corvane::dravelin {
class ApplicationContext;
}

namespace Notification {
class Action;
}

namespace Dravelin::ViewModel {

class SearchFilters;
class Settings;

/// The stack of one account, hashtag or track: it starts the subscription's runs and follows them. It must be owned
/// by a `QSharedPointer`, and never keeps the core alive. GUI thread only.
class MediaStack : public SubscriptionDownloader::ViewModel::MediaStack, public QEnableSharedFromThis<MediaStack>
{
    Q_OBJECT
    QML_NAMED_ELEMENT(MediaStackViewModel)
    QML_UNCREATABLE("Cant'create MediaStackViewModel!")
    Q_PROPERTY(int stackType READ stackType NOTIFY stackTypeChanged)
    Q_PROPERTY(int videosCount READ videosCount NOTIFY mediaCountChanged)
    Q_PROPERTY(int feedCount READ feedCount NOTIFY mediaCountChanged)
    Q_PROPERTY(int likedCount READ likedCount NOTIFY mediaCountChanged)
    Q_PROPERTY(int favoritesCount READ favoritesCount NOTIFY mediaCountChanged)
    Q_PROPERTY(int postCount READ postCount NOTIFY mediaCountChanged)
    /// The words of the action that fetches the next part of a large source, in the locale's digits.
    Q_PROPERTY(QString downloadMoreText READ downloadMoreText CONSTANT)
    Q_PROPERTY(bool paused READ paused NOTIFY pausedChanged)
    /// Whether the subscription saves the user's favorites, for the views that follow a change of its sources.
    Q_PROPERTY(bool favoritesFilter READ containFavoritesFilter NOTIFY filtersChanged)
    /// What the views show of the stack's error or limit.
    Q_PROPERTY(Dravelin::ViewModel::StackOutcome outcome READ outcome NOTIFY outcomeChanged)

public:
    /// What the first button of the stack's warning does.
    enum StackAction : int
    {
        NoStackAction = 0,
        LogInAction = 1,
        SetAgainAction = 2,
        DownloadMoreAction = 3,
    };
    Q_ENUM(StackAction)

    using ContextPtr = std::shared_ptr<corvane::dravelin::ApplicationContext>;

    /// How many items one part of a run receives before the stack waits for the user.
    static constexpr std::uint64_t depthPartSize = 1000;

    /// Subscribes with the given settings, and throws if the core refuses.
    MediaStack(const corvane::dravelin::SubscriptionInfo& info, int visualIndex,
               const corvane::dravelin::DownloadSettings& downloadSettings, const ContextPtr& context,
               QSharedPointer<Settings> settings);
    /// Restores the stack of a subscription in the library. Where the subscription stores no place, `visualIndex`
    /// stands in for it, and the list that makes many stacks stores those places at once.
    MediaStack(corvane::dravelin::SubscriptionPtr subscription, int visualIndex, const ContextPtr& context,
               QSharedPointer<Settings> settings);

    /// What a new stack of that type downloads when `wanted` is asked for: only an account has a choice.
    static corvane::dravelin::DownloadSettings effectiveSettings(corvane::dravelin::SubscriptionType type,
                                                                 const corvane::dravelin::DownloadSettings& wanted);

    QSortFilterProxyModel* mediaList() override { return mediaFilter().attach(m_items); }
    QString name(bool decorated = false) const override;
    QString filterString() const override;
    /// The name that a notice of its run gives: decorated, and with the lists it holds where it is not an account's
    /// feed alone, since the stacks of one account's feed, liked and favourite posts share its name.
    QString noticeTitle() const;
    QString profilePic() const override;
    bool limited() const override;
    bool downloadAllAvailable() const override { return limited(); }

    StackTypeEnum::Type stackType() const { return m_stackType; }
    corvane::dravelin::DownloadSettings downloadSettings() const;
    const MediaListModel& items() const { return m_items; }
    /// The filter behind `mediaList`, for changing it without having the items sorted now. It is made when first
    /// asked for: a proxy model costs more to build than the rest of a stack, and the views ask only for the lists of
    /// the stacks on screen.
    MediaFilter& mediaFilter();

    /// The saved files, the avatar left out.
    int videosCount() const;
    /// The saved posts of each source, a photo post once however many pictures it has, and of all three.
    int feedCount() const;
    int likedCount() const;
    int favoritesCount() const;
    int postCount() const;
    static QString downloadMoreText();
    /// Whether the last run was stopped before its end, by Pause All or as the library moved: the stack has not got
    /// all there is, and its next update goes on. False again once a run starts.
    bool paused() const { return m_paused; }
    StackOutcome outcome() const;

    void show() override;
    /// Where the stack's files go; empty without a subscription.
    QString folder() const;
    void resetFilter() override;
    void resetUnwatchedCount() override;
    void update(bool soft = false) override;
    /// Starts the first run of a stack that an import has stored: it is no update that the user or the schedule asked
    /// for, and so announces none.
    void startFirstRun();
    void downloadNext() override;
    void downloadAll() override;
    void remove(bool quiet = false) override;
    /// Null until the core has made it.
    const corvane::dravelin::SubscriptionPtr& coreSubscription() const { return m_subscription; }
    /// Replaces settings that could not be read with those that `filters` choose, and updates the stack.
    Q_INVOKABLE void setSettingsAgain(Dravelin::ViewModel::SearchFilters* filters);

    /// Whether the subscription has that source.
    Q_INVOKABLE bool containLikedFilter() const;
    Q_INVOKABLE bool containFavoritesFilter() const;
    Q_INVOKABLE bool containFeedFilter() const;

signals:
    void stackTypeChanged();
    void pausedChanged();
    void outcomeChanged();
    /// An update has been handed to the core.
    void updateTriggered();

public slots:
    void onMediaUnwatchedChanged();
    void onLoadStackStatusChanged(const corvane::dravelin::SubscriptionPtr& subscription,
                                  corvane::subscriptiondownloader::SubscriptionLoadState loadState,
                                  const corvane::dravelin::SubscriptionReceivingResult& result);
    void onLoadMedia(const corvane::dravelin::MediaItemPtr& media);

protected:
    std::shared_ptr<corvane::subscriptiondownloader::Subscription> subscription() const override;
    void setLimited(bool limited) override;
    int countUnwatched() const override;
    std::shared_ptr<SubscriptionDownloader::SerializingVisitor> createSerializingVisitor() const override;
    void onStateChanged() override;
    /// Each tells of its change. The subscription that the core makes gives its kind; the result of a run whether it
    /// was stopped before its end.
    void setStackType(StackTypeEnum::Type type);
    void setPaused(bool paused);

private:
    /// The words of the lists among `sources`, in the order feed, liked, favourites.
    static QStringList sourceNames(const std::set<corvane::dravelin::MediaSourceType>& sources);

    /// False if no run could start.
    bool startRun();
    /// Fetches again the files of one of the stack's items that have gone or changed; false if that could not start.
    bool fetchAgain(const corvane::dravelin::MediaItemPtr& media);
    void onFetchedAgain(corvane::dravelin::SingleMediaReceivingResult result,
                        const corvane::dravelin::MediaItemPtr& media);
    MediaStack(int visualIndex, bool restored, const corvane::dravelin::SubscriptionInfo& info,
               const ContextPtr& context, QSharedPointer<Settings> settings);

    bool containsSource(corvane::dravelin::MediaSourceType source) const;
    void adoptSubscription(corvane::dravelin::SubscriptionPtr subscription);
    corvane::dravelin::SubscriptionReceiverCallbacks makeCallbacks();
    void onSubscriptionCreated(const corvane::dravelin::SubscriptionPtr& subscription);
    void onReceivingFinished(const corvane::dravelin::SubscriptionReceivingResult& result);
    /// A run of a track that came by its link gives it the title of its page.
    void announceNewTitle();
    void applyResult(const corvane::dravelin::SubscriptionReceivingResult& result);
    /// Has `outcomeChanged` follow whatever it is made of.
    void followOutcome();
    void setOutcome(State state, Error error);
    /// Tells of a run that failed, stopped at its part limit or met photos, if the settings allow.
    void showFinishedNotice();
    void showDownloadErrorNotification();
    void showUserLimitedNotification();
    void showPhotoPostsNotification();
    /// A button that acts on this stack while it exists, and closes its notice.
    std::unique_ptr<Notification::Action> button(const QString& title, void (MediaStack::*effect)());
    std::unique_ptr<Notification::Action> tryAgainButton();
    std::unique_ptr<Notification::Action> viewButton();
    void updateByUser() { update(/*soft=*/false); }

    StackTypeEnum::Type m_stackType;
    /// These two stand in until the subscription exists.
    const QString m_name;
    corvane::dravelin::DownloadSettings m_pendingSettings;
    const QSharedPointer<Settings> m_settings;
    const std::weak_ptr<corvane::dravelin::ApplicationContext> m_context;
    corvane::dravelin::SubscriptionPtr m_subscription;
    MediaListModel m_items;
    /// Made by `mediaFilter`.
    std::unique_ptr<MediaStackFilter> m_filter;
    /// The items whose files are being fetched again.
    std::set<corvane::dravelin::MediaItemPtr> m_refetching;
    bool m_paused = false;
    /// The title that the views were last told of.
    QString m_announcedTitle;
};

} // namespace Dravelin::ViewModel
