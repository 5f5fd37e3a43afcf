#pragma once

#include <Base/notify/NotifyListModel.h>
#include <SubscriptionDownloader/stacks/MediaStack.h>

#include <QSet>

namespace SubscriptionDownloader::ViewModel {

/// Owns the subscriptions' stacks and keeps the user's own order of them. Its commands act on the stacks that the
/// user sees, in the order shown, unless they say otherwise. GUI thread only.
class MediaStackList : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE void updateStacks(bool soft = false);
    Q_INVOKABLE void updatePinnedStacks(bool soft = false);
    Q_INVOKABLE void stopStacks(bool soft = false);
    /// Removes every subscription, hidden or not.
    Q_INVOKABLE void removeStacks();
    /// Moves the stack at one shown row to another; those between make room.
    Q_INVOKABLE void swapVisualIndexes(int oldIndex, int newIndex);
    /// The row at which the stack is shown, or -1.
    Q_INVOKABLE int findItem(QObject* stack) const;

    /// Drops all stacks, which stops their runs. The subscriptions stay.
    virtual void clear();
    /// The visual index that puts a new stack in front of all others.
    int nextVisualIndex() const;
    /// The sum of the stacks' updated counts, which start from 0 again.
    int takeUpdatedCount();

    /// Null if there is no such row.
    static MediaStack* stackAt(const QAbstractItemModel* model, int row);

protected slots:
    /// The sender is the stack to move.
    void onMediaStackMoveTriggered(SubscriptionDownloader::ViewModel::MediaStack::MoveDirection moveDirection);

protected:
    MediaStackList();

    /// The sorted and filtered view of `listModel`.
    virtual const QAbstractItemModel* visibleStacksModel() const = 0;

    Base::NotifyList& stacks() { return m_stacks; }
    const Base::NotifyList& stacks() const { return m_stacks; }
    Base::NotifyListModel& listModel() { return m_listModel; }
    QList<MediaStack*> allStacks() const;
    QList<MediaStack*> visibleStacks() const;

private:
    QList<int> visualIndexes() const;
    /// Tells the views of the new places of these stacks, and of no others: each announced row is sorted again.
    void announceVisualIndexes(const QSet<const MediaStack*>& moved);

    Base::NotifyList m_stacks;
    Base::NotifyListModel m_listModel;
};

} // namespace SubscriptionDownloader::ViewModel
