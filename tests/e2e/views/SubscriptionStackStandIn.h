#pragma once

#include "CoreSubscriptionStandIn.h"
#include "MediaListStandIn.h"

#include <Dravelin/stacks/MediaStack.h>

namespace views {

/// The stack of an account, a hashtag or a track over the application's real class, with a subscription of the
/// test's own in place of the core's: the stack reads its name, its sources and its counts from that subscription,
/// and words its outcome itself. The test sets what the core would have it say, and the stack counts what the window
/// asks of it.
class SubscriptionStackStandIn : public Dravelin::ViewModel::MediaStack
{
    Q_OBJECT
    QML_ELEMENT
    // The base, which only its list makes, says it cannot be made: the tests make this one.
    Q_CLASSINFO("QML.Creatable", "true")
    // The base's, which the test sets. A property cannot be told by a signal with arguments, as the state and the
    // error are: those two have signals of their own.
    Q_PROPERTY(views::MediaListStandIn* mediaList READ listed WRITE setItems NOTIFY mediaListChanged)
    Q_PROPERTY(int mediaCount READ mediaCount NOTIFY mediaCountChanged)
    Q_PROPERTY(QString title READ shownTitle WRITE setName NOTIFY titleChanged)
    Q_PROPERTY(QString name READ shownName WRITE setName NOTIFY titleChanged)
    Q_PROPERTY(int stackType READ stackType WRITE setType NOTIFY stackTypeChanged)
    Q_PROPERTY(QString profilePic READ profilePic WRITE setProfilePic NOTIFY profilePicChanged)
    Q_PROPERTY(SubscriptionDownloader::ViewModel::MediaStack::State state READ state WRITE setState NOTIFY stateSet)
    Q_PROPERTY(SubscriptionDownloader::ViewModel::MediaStackBase::Error error READ error WRITE fail NOTIFY errorSet)
    Q_PROPERTY(bool limited READ limited WRITE setLimited NOTIFY limitedChanged)
    Q_PROPERTY(bool paused READ paused WRITE setPaused NOTIFY pausedChanged)
    Q_PROPERTY(bool pinned READ isPinned WRITE pinAs NOTIFY pinnedChanged)
    Q_PROPERTY(bool stackInitialized READ initialized WRITE setInitialized NOTIFY stackInitializedChanged)
    Q_PROPERTY(int unwatchedCount READ unwatchedCount WRITE setUnwatchedCount NOTIFY unwatchedCountChanged)
    Q_PROPERTY(QDateTime lastUpdateTime MEMBER m_lastUpdateTime NOTIFY lastUpdateTimeChanged)
    Q_PROPERTY(QDateTime loadStartTime MEMBER m_loadStartTime NOTIFY loadStartTimeChanged)
    Q_PROPERTY(int placeInLine MEMBER m_placeInLine NOTIFY placeInLineChanged)
    /// The subscription's posts of each source, which the stack counts: its feed has as many as its items, until the
    /// test sets another number.
    Q_PROPERTY(int feedCount READ feedCount WRITE setFeedCount NOTIFY mediaCountChanged)
    Q_PROPERTY(int likedCount READ likedCount WRITE setLikedCount NOTIFY mediaCountChanged)
    Q_PROPERTY(int favoritesCount READ favoritesCount WRITE setFavoritesCount NOTIFY mediaCountChanged)
    /// Whether the subscription downloads each source, as the stack tells it.
    Q_PROPERTY(bool feed READ containFeedFilter WRITE setFeed NOTIFY filtersChanged)
    Q_PROPERTY(bool likes READ containLikedFilter WRITE setLikes NOTIFY filtersChanged)
    Q_PROPERTY(bool favoritesFilter READ containFavoritesFilter WRITE setFavorites NOTIFY filtersChanged)
    /// What the window has asked of the stack.
    Q_PROPERTY(int updates MEMBER m_updates NOTIFY asked)
    Q_PROPERTY(int stops MEMBER m_stops NOTIFY asked)
    Q_PROPERTY(int shows MEMBER m_shows NOTIFY asked)
    Q_PROPERTY(bool removed MEMBER m_removed NOTIFY asked)

public:
    SubscriptionStackStandIn();

    QSortFilterProxyModel* mediaList() override { return m_items; }
    MediaListStandIn* listed() const { return m_items; }
    void setItems(MediaListStandIn* items) { holdItems(*this, m_items, items); }
    using MediaStackBase::setItemsModel;
    int mediaCount() const override { return MediaStackBase::mediaCount(); }

    QString shownName() const { return name(); }
    QString shownTitle() const { return title(); }
    void setName(const QString& name);
    void setType(int type);
    QString profilePic() const override { return m_profilePic; }
    void setProfilePic(const QString& url);
    void setState(State state);
    void fail(Error error);
    bool isPinned() const { return m_pinned; }
    void pinAs(bool pinned);
    bool initialized() const { return m_initialized; }
    void setInitialized(bool initialized);
    using MediaStack::setUnwatchedCount;
    void setFeedCount(int count);
    void setLikedCount(int count);
    void setFavoritesCount(int count);
    void setFeed(bool feed);
    void setLikes(bool likes);
    void setFavorites(bool favorites);

    void show() override;
    void resetFilter() override;
    void resetUnwatchedCount() override {}
    /// Each of these starts a run; the next part, or the rest, is on its way: the stack is no longer held at its limit.
    void update(bool soft = false) override;
    void downloadNext() override;
    void downloadAll() override;
    void remove(bool quiet = false) override;

signals:
    void mediaListChanged();
    void stateSet();
    void errorSet();
    void asked();

protected:
    std::shared_ptr<corvane::subscriptiondownloader::Subscription> subscription() const override;

private:
    explicit SubscriptionStackStandIn(const std::shared_ptr<CoreSubscriptionStandIn>& core);

    void setPostCount(corvane::dravelin::MediaSourceType source, int count);
    void setSource(corvane::dravelin::MediaSourceType source, bool downloaded);
    /// The run that a stop of the window's ends, as the core's would.
    void startRun();

    /// The subscription that the base holds too.
    const std::shared_ptr<CoreSubscriptionStandIn> m_core;
    QPointer<MediaListStandIn> m_items;
    QString m_profilePic;
    bool m_feedCountSet = false;
    bool m_pinned = false;
    bool m_initialized = true;
    QDateTime m_lastUpdateTime;
    QDateTime m_loadStartTime;
    int m_placeInLine = 0;
    int m_updates = 0;
    int m_stops = 0;
    int m_shows = 0;
    bool m_removed = false;
};

} // namespace views
