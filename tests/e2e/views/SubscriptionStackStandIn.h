#pragma once

#include "MediaListStandIn.h"

#include <SubscriptionDownloader/stacks/MediaStack.h>

namespace views {

/// A subscription's stack over the real base of the subscription stacks, without a subscription of the core: the
/// test sets what the core would have it say, and the stack counts what the window asks of it. What a kind of stack
/// has beyond the base, its view in the stand-ins adds.
class SubscriptionStackStandIn : public SubscriptionDownloader::ViewModel::MediaStack
{
    Q_OBJECT
    QML_ELEMENT
    // The base, which only its list makes, says it cannot be made: the tests make this one.
    Q_CLASSINFO("QML.Creatable", "true")
    // The base's, which the test sets. A property cannot be told by a signal with arguments, as the state and the
    // error are: those two have signals of their own.
    Q_PROPERTY(views::MediaListStandIn* mediaList READ items WRITE setItems NOTIFY mediaListChanged)
    Q_PROPERTY(int mediaCount READ mediaCount NOTIFY mediaCountChanged)
    Q_PROPERTY(QString title READ shownTitle WRITE setName NOTIFY titleChanged)
    Q_PROPERTY(QString name READ shownName WRITE setName NOTIFY titleChanged)
    Q_PROPERTY(QString profilePic READ profilePic WRITE setProfilePic NOTIFY profilePicChanged)
    Q_PROPERTY(SubscriptionDownloader::ViewModel::MediaStack::State state READ state WRITE setState NOTIFY stateSet)
    Q_PROPERTY(SubscriptionDownloader::ViewModel::MediaStackBase::Error error READ error WRITE fail NOTIFY errorSet)
    Q_PROPERTY(bool limited READ limited WRITE setLimited NOTIFY limitedChanged)
    Q_PROPERTY(bool downloadAllAvailable READ downloadAllAvailable NOTIFY limitedChanged)
    Q_PROPERTY(bool pinned READ isPinned WRITE pinAs NOTIFY pinnedChanged)
    Q_PROPERTY(bool stackInitialized READ initialized WRITE setInitialized NOTIFY stackInitializedChanged)
    Q_PROPERTY(int unwatchedCount READ unwatchedCount WRITE setUnwatchedCount NOTIFY unwatchedCountChanged)
    Q_PROPERTY(QDateTime lastUpdateTime MEMBER m_lastUpdateTime NOTIFY lastUpdateTimeChanged)
    Q_PROPERTY(QDateTime loadStartTime MEMBER m_loadStartTime NOTIFY loadStartTimeChanged)
    Q_PROPERTY(int placeInLine MEMBER m_placeInLine NOTIFY placeInLineChanged)
    /// What the window has asked of the stack.
    Q_PROPERTY(int updates MEMBER m_updates NOTIFY asked)
    Q_PROPERTY(int stops MEMBER m_stops NOTIFY asked)
    Q_PROPERTY(int shows MEMBER m_shows NOTIFY asked)
    Q_PROPERTY(bool removed MEMBER m_removed NOTIFY asked)

public:
    SubscriptionStackStandIn();

    QSortFilterProxyModel* mediaList() override { return m_items; }
    MediaListStandIn* items() const { return m_items; }
    void setItems(MediaListStandIn* items) { holdItems(*this, m_items, items); }
    using MediaStackBase::setItemsModel;
    int mediaCount() const override { return MediaStackBase::mediaCount(); }

    QString name(bool decorated = false) const override;
    QString shownName() const { return m_name; }
    QString shownTitle() const { return title(); }
    void setName(const QString& name);
    QString filterString() const override { return {}; }
    QString profilePic() const override { return m_profilePic; }
    void setProfilePic(const QString& url);
    void setState(State state);
    void fail(Error error);
    bool limited() const override { return m_limited; }
    bool downloadAllAvailable() const override { return m_limited; }
    bool isPinned() const { return m_pinned; }
    void pinAs(bool pinned);
    bool initialized() const { return m_initialized; }
    void setInitialized(bool initialized);
    using MediaStack::setUnwatchedCount;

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
    std::shared_ptr<corvane::subscriptiondownloader::Subscription> subscription() const override { return nullptr; }
    void setLimited(bool limited) override;
    std::shared_ptr<SubscriptionDownloader::SerializingVisitor> createSerializingVisitor() const override
    {
        return nullptr;
    }

private:
    /// The run that a stop of the window's ends, as the core's would.
    void startRun();

    QPointer<MediaListStandIn> m_items;
    QString m_name;
    QString m_profilePic;
    bool m_limited = false;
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
