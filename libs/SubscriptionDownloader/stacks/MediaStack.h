#pragma once

#include <SubscriptionDownloader/stacks/MediaStackBase.h>
#include <SubscriptionDownloader/stacks/StackLine.h>
#include <corvane/downloader/Subscription.h>
#include <corvane/runtime/Controller.h>

#include <QDateTime>

#include <chrono>
#include <memory>
#include <optional>

namespace SubscriptionDownloader {
class SerializingVisitor;
}

namespace SubscriptionDownloader::ViewModel {

/// The stack of one subscription: its run state, its dates and its place in the list. What needs more of the core
/// than the subscription itself is left to the derived stack. A stack is initialized once the core has made its
/// subscription. The views that serve subscription stacks only take it as "SubscriptionStack", since the stack's own
/// view is "MediaStack". GUI thread only.
// Its base is named in full: the type description that qmllint reads finds a base by its full name only.
class MediaStack : public SubscriptionDownloader::ViewModel::MediaStackBase
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SubscriptionStack)
    QML_UNCREATABLE("A stack is made by its list")
    Q_PROPERTY(QString profilePic READ profilePic NOTIFY profilePicChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString name READ name NOTIFY titleChanged)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString filterString READ filterString NOTIFY filtersChanged)
    Q_PROPERTY(int unwatchedCount READ unwatchedCount NOTIFY unwatchedCountChanged)
    Q_PROPERTY(int visualIndex READ visualIndex NOTIFY visualIndexChanged)
    Q_PROPERTY(bool pinned READ pinned WRITE setPinned NOTIFY pinnedChanged)
    Q_PROPERTY(bool stackInitialized READ stackInitialized NOTIFY stackInitializedChanged)
    Q_PROPERTY(bool restored READ restored CONSTANT)
    Q_PROPERTY(bool limited READ limited NOTIFY limitedChanged)
    Q_PROPERTY(bool downloadAllAvailable READ downloadAllAvailable NOTIFY downloadAllAvailableChanged)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(QDateTime dateAdded READ dateAdded NOTIFY stackInitializedChanged)
    Q_PROPERTY(QDateTime lastUpdateTime READ lastUpdateTime NOTIFY lastUpdateTimeChanged)
    Q_PROPERTY(QDateTime loadStartTime READ loadStartTime NOTIFY loadStartTimeChanged)
    Q_PROPERTY(int placeInLine READ placeInLine NOTIFY placeInLineChanged)

public:
    enum State : int
    {
        InitState = 0,
        WaitingState = 1,  ///< For its turn.
        CooldownState = 2, ///< It is next, at `loadStartTime`.
        ReceivingState = 3,
        DoneState = 4,
        ErrorState = 5, ///< `error` tells why.
    };
    Q_ENUM(State)

    enum MoveDirection : int
    {
        Top = 0,
        Bottom = 1,
    };
    Q_ENUM(MoveDirection)

    /// Stops the run, if there is one.
    ~MediaStack() override;

    /// The source's name as the service or the library gives it, kept as it came: it tells one source from another,
    /// the views tell by it whether a post's author is the stack's own, and it goes into exports. A decorated name has
    /// the mark of its kind in front. No view shows it as it stands.
    virtual QString name(bool decorated = false) const = 0;
    /// The name as the views and the notices show it, on one line without control characters
    /// (`Base::Transform::lineText`).
    QString title(bool decorated = false) const;
    /// One line on what the stack receives.
    virtual QString filterString() const = 0;
    /// The avatar's URL, or empty.
    virtual QString profilePic() const = 0;
    /// Whether the last run stopped at the depth limit.
    virtual bool limited() const = 0;
    virtual bool downloadAllAvailable() const = 0;

    int mediaCount() const override;
    QString id() const;
    bool stackInitialized() const { return subscription() != nullptr; }
    /// True for a stack that was read from the library, false for one that has been added since.
    bool restored() const { return m_restored; }
    /// Counted when first asked for, if the stack has left it to `countUnwatched`.
    int unwatchedCount() const;
    /// How many posts' files have come since `resetUpdatedCount`.
    int updatedCount() const { return m_updatedCount; }

    State state() const { return m_state; }
    /// Whether a run is waiting, cooling down or receiving.
    bool isRunning() const;
    /// Whether the list has let go of the stack, which it frees a part at a time afterwards: meanwhile the stack takes
    /// no more calls of the core and starts no run, and the list no longer counts it.
    bool dropped() const { return m_dropped; }
    void setDropped() { m_dropped = true; }

    /// Each is invalid while it is not known.
    QDateTime dateAdded() const;
    QDateTime lastUpdateTime() const;
    /// The same two in seconds since 1970, absent while not known. A sort compares these: a local date and time asks
    /// the system for its time zone.
    std::optional<qint64> dateAddedSeconds() const;
    std::optional<qint64> lastUpdateSeconds() const;
    /// In UTC.
    QDateTime loadStartTime() const { return m_loadStartTime; }
    /// While the stack waits for its turn, its place among the stacks that wait: 1 for the first, whose run starts
    /// after the one under way. 0 while it does not wait. The line that the list keeps tells it.
    int placeInLine() const { return m_line ? m_line->placeOf(*this) : 0; }

    bool pinned() const;
    /// With `announceMove`, a pinned stack asks to be moved to the bottom and an unpinned one to the top.
    void setPinned(bool pinned, bool announceMove = true);
    /// The place in the user's own order. A change is silent: the list announces it.
    int visualIndex() const;
    void setVisualIndex(int index);

    Q_INVOKABLE virtual void resetUnwatchedCount() = 0;
    Q_INVOKABLE void resetUpdatedCount() { m_updatedCount = 0; }
    /// Starts a run. A soft update leaves out a stack that is limited or that the user has stopped.
    Q_INVOKABLE virtual void update(bool soft = false) = 0;
    /// These two go past the depth limit: by one more part, or for good.
    Q_INVOKABLE virtual void downloadNext() = 0;
    Q_INVOKABLE virtual void downloadAll() = 0;
    /// Asks the run to end. A stop that is not soft is the user's.
    Q_INVOKABLE void stop(bool soft = false);
    /// What `stop` does but the stop of the run itself, which the caller makes, with those of many others: null if
    /// there is no run.
    std::shared_ptr<corvane::Controller> stopLater(bool soft = false);
    /// Removes the subscription, but no file, and emits `removeTriggered` unless `quiet`.
    Q_INVOKABLE virtual void remove(bool quiet = false) = 0;
    Q_INVOKABLE void pin() { emit pinTriggered(); }
    Q_INVOKABLE void moveStack(SubscriptionDownloader::ViewModel::MediaStack::MoveDirection moveDirection);
    Q_INVOKABLE virtual void showInBrowser() const;
    Q_INVOKABLE virtual void copyUrl() const;
    /// Writes the list of items as comma-separated text. On failure an existing file stays as it was.
    Q_INVOKABLE bool exportStackMedia(const QString& path) const;

signals:
    void titleChanged();
    void profilePicChanged();
    void filtersChanged();
    void unwatchedCountChanged();
    /// Never emitted; see `setVisualIndex`.
    void visualIndexChanged();
    void pinnedChanged();
    void stackInitializedChanged();
    void limitedChanged();
    void downloadAllAvailableChanged();
    void lastUpdateTimeChanged();
    void stateChanged(SubscriptionDownloader::ViewModel::MediaStack::State value);
    void loadStartTimeChanged();
    void placeInLineChanged();
    void pinTriggered();
    void moveTriggered(SubscriptionDownloader::ViewModel::MediaStack::MoveDirection moveDirection);
    void removeTriggered();
    /// A run has ended, whatever its result.
    void downloadCompleted();
    void viewStackRequested();

public slots:
    /// To be called every few seconds: announces the dates whose relative text may have changed.
    void onDatesRefreshTime();
    void onLoadStartTimeReceived(std::chrono::steady_clock::time_point startTime);

protected:
    /// `initialVisualIndex` and `storedId` stand in while the stack is not initialized.
    MediaStack(int initialVisualIndex, bool restored, QString storedId = {});

    virtual std::shared_ptr<corvane::subscriptiondownloader::Subscription> subscription() const = 0;
    virtual void setLimited(bool limited) = 0;
    virtual std::shared_ptr<SerializingVisitor> createSerializingVisitor() const = 0;
    /// Runs after `stateChanged`.
    virtual void onStateChanged() {}

    void setState(State state);
    /// Never goes below 0.
    void setUnwatchedCount(int count);
    /// Leaves the count to `countUnwatched` when it is first asked for: counting reads every item, and at start only
    /// the stacks on screen are asked.
    void countUnwatchedWhenAsked() { m_unwatchedCount.reset(); }
    /// What the count is then: a stack that calls `countUnwatchedWhenAsked` gives its own.
    virtual int countUnwatched() const { return 0; }
    void increaseUpdatedCount() { ++m_updatedCount; }
    /// Gives a subscription that has no visual index yet the initial one.
    void storeInitialVisualIndex();
    /// The row for the run's next item: a run's items stand at the top, in the order of their arrival.
    int takeInsertPosition() { return m_nextInsertPosition++; }

    bool stoppedByUser() const { return m_stoppedByUser; }
    void clearStoppedByUser() { m_stoppedByUser = false; }
    void setController(std::shared_ptr<corvane::Controller> controller) { m_controller = std::move(controller); }
    void stopController();

    /// Count the views that watch the place in line, which alone are told of its changes.
    void connectNotify(const QMetaMethod& signal) override;
    void disconnectNotify(const QMetaMethod& signal) override;

private:
    friend class StackLine;

    const bool m_restored;
    const QString m_storedId;
    int m_initialVisualIndex;
    /// Absent until counted.
    mutable std::optional<int> m_unwatchedCount = 0;
    int m_updatedCount = 0;
    int m_nextInsertPosition = 0;
    bool m_stoppedByUser = false;
    bool m_dropped = false;
    State m_state = InitState;
    std::shared_ptr<corvane::Controller> m_controller;
    QDateTime m_datesRefreshTime;
    QDateTime m_loadStartTime;
    /// Set by the line while the stack is in it.
    StackLine* m_line = nullptr;
    qsizetype m_ticket = -1;
    int m_placeWatchers = 0;
};

} // namespace SubscriptionDownloader::ViewModel
