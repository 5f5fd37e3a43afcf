#pragma once

#include <Base/core/ReleaseInParts.h>
#include <Base/notify/NotifyListModel.h>
#include <SubscriptionDownloader/stacks/MediaStack.h>

#include <QPointer>
#include <QSet>
#include <QTimer>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace SubscriptionDownloader::ViewModel {

/// Owns the subscriptions' stacks and keeps the user's own order of them. Its commands act on the stacks that the
/// user sees, in the order shown, unless they say otherwise. GUI thread only.
///
/// An update of many stacks starts their runs a part at a time, one part on each turn of the event loop, so that the
/// window draws between the parts of a large list. A stop of stacks drops their updates that have not started yet.
class MediaStackList : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE void updateStacks(bool soft = false);
    Q_INVOKABLE void updatePinnedStacks(bool soft = false);
    Q_INVOKABLE void stopStacks(bool soft = false);
    /// Removes every subscription, hidden or not, those that have no stack yet too: it tells `removingAll` first, and
    /// a derived list removes the subscriptions that it has still to list. No run starts meanwhile: the stacks in line
    /// give up their turns before the running one ends. The rows go at once, and the stacks are freed over the next
    /// turns.
    Q_INVOKABLE void removeStacks();
    /// Moves the stack at one shown row to another; those between make room.
    Q_INVOKABLE void swapVisualIndexes(int oldIndex, int newIndex);
    /// The row at which the stack is shown, or -1.
    Q_INVOKABLE int findItem(QObject* stack) const;

    /// Drops all stacks, which stops their runs as `removeStacks` does. The subscriptions stay.
    void clear();
    /// How many dropped stacks wait to be freed.
    qsizetype droppedStacksHeld() const { return m_dropped.held(); }
    /// The visual index that puts a new stack in front of all others.
    int nextVisualIndex() const;
    /// The sum of the stacks' updated counts, which start from 0 again.
    int takeUpdatedCount();

    /// Null if there is no such row.
    static MediaStack* stackAt(const QAbstractItemModel* model, int row);

signals:
    /// Every subscription is about to be removed: whatever brings new stacks, such as an import, ends here, and
    /// removes those it has not listed.
    void removingAll();

protected:
    /// To the top or the bottom of the user's order.
    void moveStack(MediaStack* stack, MediaStack::MoveDirection moveDirection);

    MediaStackList();

    /// The sorted and filtered view of `listModel`.
    virtual const QAbstractItemModel* visibleStacksModel() const = 0;

    Base::NotifyList& stacks() { return m_stacks; }
    const Base::NotifyList& stacks() const { return m_stacks; }
    Base::NotifyListModel& listModel() { return m_listModel; }
    QList<MediaStack*> allStacks() const;
    QList<MediaStack*> visibleStacks() const;
    /// Updates the first part of `stacks` now and the others on the next turns; true if the first part has started a
    /// run.
    bool updateInParts(const QList<MediaStack*>& stacks, bool soft);
    /// Drops the updates of these stacks that have not started yet, and stops their runs in this order.
    void stopRuns(const QList<MediaStack*>& stacks, bool soft);
    /// Makes the stops of many runs, in this order: each on its own, unless a derived list knows better.
    virtual void stopControllers(std::vector<std::shared_ptr<corvane::Controller>> runs);
    /// Drops the updates of these stacks that have not started yet.
    void dropPendingUpdates(const QList<MediaStack*>& stacks);
    /// Removes the subscriptions of the stacks and ends their runs, those in line before the one under way: each
    /// stack on its own, unless a derived list knows better.
    virtual void removeSubscriptions(const QList<MediaStack*>& stacks);
    /// Lets go of every stack, which `clear` and `removeStacks` have stopped, in one reset of the list. Each is marked
    /// dropped and freed a part at a time afterwards.
    virtual void dropStacks();

private:
    struct PendingUpdate
    {
        QPointer<MediaStack> stack;
        bool soft = false;
    };

    /// True if the part has started a run.
    bool updateNextPart();
    /// Stops the runs of stacks that are all to go, the ones in line first: the end of the run whose turn it is
    /// gives the turn to the next in line, whose run would make a page only to be stopped.
    void stopToRemove(const QList<MediaStack*>& stacks);
    /// The smallest or the largest place of a stack in the user's order; none without stacks.
    std::optional<int> extremeVisualIndex(bool smallest) const;
    /// Tells the views of the new places of these stacks, and of no others: each announced row is sorted again.
    void announceVisualIndexes(const QSet<const MediaStack*>& moved);

    /// Holds stacks only.
    Base::NotifyList m_stacks;
    Base::NotifyListModel m_listModel;
    std::deque<PendingUpdate> m_pendingUpdates;
    Base::ReleaseInParts m_dropped;
    /// Fires on the next turn while updates are pending.
    QTimer m_partTimer;
};

} // namespace SubscriptionDownloader::ViewModel
