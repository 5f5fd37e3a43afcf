/*
 * Starts, stops, orders and frees the stacks of a list that may hold 100,000 of them. Updates go
 * into a queue that a timer works off in parts; a stop takes its stacks out of that queue first,
 * then gathers their controllers and stops them together. A removal stops the runs, removes the
 * subscriptions and only then lets go of the rows. The user's order lives in each stack's visual
 * index, whose setter is silent, so a change of order ends with `announceVisualIndexes`.
 */
#include <SubscriptionDownloader/stacks/MediaStackList.h>

#include <algorithm>

namespace SubscriptionDownloader::ViewModel {
namespace {

const QStringList watchedProperties{"pinned", "visualIndex", "dateAdded", "title"};
constexpr int objectRole = Base::NotifyListModel::ObjectRole;
/// The runs started in one turn of the event loop: a few milliseconds' work.
constexpr std::size_t stacksUpdatedPerTurn = 500;
/// The stacks freed in one turn: each is some microseconds' work, its items' included.
constexpr qsizetype stacksFreedPerTurn = 2000;

} // namespace

// The model gets the address of `m_stacks`, which is declared before it and so is made earlier and
// destroyed later.
MediaStackList::MediaStackList() : m_listModel(&m_stacks, watchedProperties), m_dropped(stacksFreedPerTurn)
{
    // One timeout runs one part; `updateNextPart` starts the timer again while updates are left.
    m_partTimer.setSingleShot(true);
    m_partTimer.setInterval(0);
    connect(&m_partTimer, &QTimer::timeout, this, &MediaStackList::updateNextPart);
}

MediaStack* MediaStackList::stackAt(const QAbstractItemModel* model, int row)
{
    if (!model || row < 0 || row >= model->rowCount())
        return nullptr;
    // Null also for a row whose object is no `MediaStack`.
    return qobject_cast<MediaStack*>(model->index(row, 0).data(objectRole).value<QObject*>());
}

QList<MediaStack*> MediaStackList::allStacks() const
{
    QList<MediaStack*> result;
    result.reserve(m_stacks.count());
    // The list holds stacks only: a cast that looks at the type of each of 100,000 took most of a pin's time.
    for (const Base::NotifyList::Item& item : m_stacks)
        result.append(static_cast<MediaStack*>(item.data()));
    return result;
}

QList<MediaStack*> MediaStackList::visibleStacks() const
{
    QList<MediaStack*> result;
    const QAbstractItemModel* model = visibleStacksModel();
    for (int row = 0; row < model->rowCount(); ++row)
        if (MediaStack* stack = stackAt(model, row))
            result.append(stack);
    return result;
}

void MediaStackList::updateStacks(bool soft)
{
    // The shown stacks are taken now: a filter or sort that changes between the parts does not
    // alter what is queued.
    updateInParts(visibleStacks(), soft);
}

void MediaStackList::updatePinnedStacks(bool soft)
{
    QList<MediaStack*> pinned = visibleStacks();
    pinned.removeIf([](const MediaStack* stack) { return !stack->pinned(); });
    updateInParts(pinned, soft);
}

void MediaStackList::stopStacks(bool soft)
{
    stopRuns(visibleStacks(), soft);
}

void MediaStackList::stopRuns(const QList<MediaStack*>& stacks, bool soft)
{
    // Must come before the stops, or a later part would start a stack again that has just been
    // stopped.
    dropPendingUpdates(stacks);
    std::vector<std::shared_ptr<corvane::Controller>> runs;
    // `stopLater` does each stack's own share and hands over the controller, so that
    // `stopControllers` gets all runs in one call and a derived list can stop them together.
    for (MediaStack* stack : stacks)
        if (std::shared_ptr<corvane::Controller> run = stack->stopLater(soft))
            runs.push_back(std::move(run));
    stopControllers(std::move(runs));
}

void MediaStackList::stopControllers(std::vector<std::shared_ptr<corvane::Controller>> runs)
{
    for (const std::shared_ptr<corvane::Controller>& run : runs)
        if (run)
            run->stop();
}

bool MediaStackList::updateInParts(const QList<MediaStack*>& stacks, bool soft)
{
    // New updates queue behind those still pending. With 700 left from before, the part run below
    // takes 500 of those and none of the new ones.
    for (MediaStack* stack : stacks)
        m_pendingUpdates.push_back({stack, soft});
    return updateNextPart();
}

void MediaStackList::dropPendingUpdates(const QList<MediaStack*>& stacks)
{
    // A set, so that each pending update is looked up without a walk through `stacks`.
    const QSet<const MediaStack*> dropped(stacks.begin(), stacks.end());
    std::erase_if(m_pendingUpdates,
                  [&](const PendingUpdate& update) { return !update.stack || dropped.contains(update.stack.data()); });
    if (m_pendingUpdates.empty())
        m_partTimer.stop();
}

bool MediaStackList::updateNextPart()
{
    bool started = false;
    // 1,200 updates go in parts of 500, 500 and 200. An update whose stack is gone counts towards
    // its part too.
    for (std::size_t count = 0; count < stacksUpdatedPerTurn && !m_pendingUpdates.empty(); ++count) {
        // A stack removed meanwhile is gone from the pointer.
        const PendingUpdate next = m_pendingUpdates.front();
        // Taken off the queue before it runs, and held as a copy, so that nothing here refers to
        // the queue if `update` leads to a change of it.
        m_pendingUpdates.pop_front();
        if (!next.stack)
            continue;
        // Only a stack that goes from idle to running counts as started: one that ran before does
        // not, nor one that turns the update down.
        const bool wasRunning = next.stack->isRunning();
        next.stack->update(next.soft);
        started = started || (!wasRunning && next.stack->isRunning());
    }
    if (!m_pendingUpdates.empty())
        m_partTimer.start();
    return started;
}

void MediaStackList::removeStacks()
{
    emit removingAll();
    // Read after the signal, so that it holds what directly connected slots have done to the list.
    const QList<MediaStack*> all = allStacks();
    removeSubscriptions(all);
    dropStacks();
}

void MediaStackList::removeSubscriptions(const QList<MediaStack*>& stacks)
{
    stopToRemove(stacks);
    // Without `quiet`, each stack would emit `removeTriggered` in the middle of this walk.
    for (MediaStack* stack : stacks)
        stack->remove(/*quiet=*/true);
}

void MediaStackList::stopToRemove(const QList<MediaStack*>& stacks)
{
    // Two passes, each keeping the given order: with A receiving and B and C waiting, the stops go
    // B, C, A.
    QList<MediaStack*> ordered;
    for (const bool inLine : {true, false})
        for (MediaStack* stack : stacks)
            if ((stack->state() == MediaStack::WaitingState) == inLine)
                ordered.append(stack);
    // Soft, so that the stop does not count as the user's.
    stopRuns(ordered, /*soft=*/true);
}

void MediaStackList::swapVisualIndexes(int oldIndex, int newIndex)
{
    const QAbstractItemModel* model = visibleStacksModel();
    const int rows = model->rowCount();
    if (oldIndex < 0 || newIndex < 0 || oldIndex >= rows || newIndex >= rows || oldIndex == newIndex)
        return;

    // Setting an index announces nothing, so the rows keep their order until the announcement at the end. Only the
    // rows from the one moved to its new place change theirs.
    const int step = newIndex <= oldIndex ? 1 : -1;
    // Runs from the new place to the old one, so the stack that moves is last, in either
    // direction.
    QList<MediaStack*> between;
    for (int row = newIndex; row != oldIndex + step; row += step)
        between.append(stackAt(model, row));
    // All indexes are read before the first is set, as the loop below overwrites them.
    QList<int> indexes;
    for (const MediaStack* stack : between)
        indexes.append(stack->visualIndex());
    // Each stack takes the index of the next, and the moved one takes the first. With A, B, C, D
    // at 1, 2, 3, 4, moving row 3 to row 0 gives A 2, B 3, C 4 and D 1. The same values are only
    // dealt out anew, so stacks outside the range keep their places.
    for (qsizetype position = 0; position + 1 < between.size(); ++position)
        between[position]->setVisualIndex(indexes[position + 1]);
    between.last()->setVisualIndex(indexes.first());
    announceVisualIndexes(QSet<const MediaStack*>(between.begin(), between.end()));
}

int MediaStackList::findItem(QObject* stack) const
{
    if (!stack)
        return -1;
    // An object of another type casts to null, which is not among the visible stacks, and so gives
    // -1 too.
    return static_cast<int>(visibleStacks().indexOf(qobject_cast<MediaStack*>(stack)));
}

void MediaStackList::clear()
{
    stopToRemove(allStacks());
    dropStacks();
}

void MediaStackList::dropStacks()
{
    // Dropped stacks live on for some turns, so their pointers in the queue would not be null yet
    // and their updates would still start.
    m_pendingUpdates.clear();
    m_partTimer.stop();
    Base::NotifyList::Items dropped = m_stacks.items();
    // Marked before the list is cleared, so that whatever the reset sets off already finds
    // `dropped` true.
    for (const Base::NotifyList::Item& item : dropped)
        if (auto* stack = qobject_cast<MediaStack*>(item.data()))
            stack->setDropped();
    m_stacks.clear();
    // Then the only owner: its parts go without a copy of the rest.
    m_dropped.release(std::move(dropped));
}

int MediaStackList::nextVisualIndex() const
{
    // 0 for an empty list; after that the indexes go below zero: with -3 as the smallest, the next
    // is -4.
    return extremeVisualIndex(/*smallest=*/true).value_or(1) - 1;
}

int MediaStackList::takeUpdatedCount()
{
    int sum = 0;
    for (MediaStack* stack : visibleStacks()) {
        // A stack that the filter hides keeps its count for a later call.
        sum += stack->updatedCount();
        stack->resetUpdatedCount();
    }
    return sum;
}

void MediaStackList::moveStack(MediaStack* stack, MediaStack::MoveDirection moveDirection)
{
    const bool top = moveDirection == MediaStack::Top;
    // Taken over hidden stacks as well, so that the place still holds once the filter is lifted.
    const std::optional<int> extreme = extremeVisualIndex(/*smallest=*/top);
    if (!extreme || stack->visualIndex() == *extreme)
        return;
    // With indexes from -2 to 5, the top gives -3 and the bottom 6. No other stack changes, and
    // the gap left behind does no harm to the order.
    stack->setVisualIndex(top ? *extreme - 1 : *extreme + 1);
    announceVisualIndexes({stack});
}

std::optional<int> MediaStackList::extremeVisualIndex(bool smallest) const
{
    std::optional<int> extreme;
    for (const MediaStack* stack : allStacks())
        if (const int index = stack->visualIndex(); !extreme || (smallest ? index < *extreme : index > *extreme))
            extreme = index;
    return extreme;
}

void MediaStackList::announceVisualIndexes(const QSet<const MediaStack*>& moved)
{
    // Their rows are looked up: a pin moves one stack of 100,000.
    QList<int> rows;
    // A stack without a row in the model is passed over.
    for (const MediaStack* stack : moved)
        if (const int row = m_listModel.rowOf(stack); row >= 0)
            rows.append(row);
    // The set has no order, and the loop below finds neighbours only in sorted rows.
    std::sort(rows.begin(), rows.end());
    // One announcement for each run of neighbouring rows.
    const int role = m_listModel.roleNames().key("visualIndex");
    // Rows 2, 3, 4 and 7 give two announcements, 2 to 4 and 7 alone.
    for (qsizetype at = 0; at < rows.size(); ++at) {
        const int first = rows[at];
        while (at + 1 < rows.size() && rows[at + 1] == rows[at] + 1)
            ++at;
        emit m_listModel.dataChanged(m_listModel.index(first), m_listModel.index(rows[at]), {role});
    }
}

} // namespace SubscriptionDownloader::ViewModel
