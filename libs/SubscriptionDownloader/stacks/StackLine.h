#pragma once

#include <QtGlobal>

#include <vector>

namespace SubscriptionDownloader::ViewModel {

class MediaStack;

/// The stacks that wait for their turn, in the order in which they began to wait: the core's line runs them in that
/// order. A stack in line reads its place from here when asked, so that the runs that leave the front of a line of
/// 100,000 stacks renumber none of them. Only the stacks whose place a view watches are told that it has changed.
/// GUI thread only.
class StackLine
{
public:
    StackLine() = default;
    /// The stacks still in line are told that they are not.
    ~StackLine();
    StackLine(const StackLine&) = delete;
    StackLine& operator=(const StackLine&) = delete;

    /// At the end of the line; nothing if the stack is in a line already.
    void join(MediaStack* stack);
    /// Tells the stack that it no longer waits; nothing if it is not in this line.
    void leave(MediaStack* stack);
    /// Every stack leaves, unannounced: the list lets go of all of them at once.
    void clear();
    qsizetype size() const { return m_size; }
    /// 1 for the first in line, 0 for a stack that is not in it.
    int placeOf(const MediaStack& stack) const;
    /// Tells every watched stack in line that its place may have changed: those that left or joined since, any
    /// stack behind them.
    void announcePlaces();

private:
    friend class MediaStack;

    /// Takes a stack in line out of it, unannounced: one that is being destroyed.
    void forget(MediaStack* stack);
    /// A stack in line whose place a view begins or stops to watch.
    void watch(MediaStack* stack, bool watched);
    /// Counts the stack's ticket in or out.
    void add(qsizetype ticket, int count);
    /// How many of the tickets up to this one are in line.
    int countUpTo(qsizetype ticket) const;
    /// Gives the stacks in line the first tickets, in their order, with room behind them for as many again.
    void renumber();

    /// Who holds each ticket, in the order they were given; null for a stack that has left.
    std::vector<MediaStack*> m_holders;
    /// A Fenwick tree over `m_holders`: a place is the count of tickets held up to the stack's own.
    std::vector<int> m_tree;
    qsizetype m_size = 0;
    /// The stacks in line whose place is on screen: a few dozen, however long the line.
    std::vector<MediaStack*> m_watched;
};

} // namespace SubscriptionDownloader::ViewModel
