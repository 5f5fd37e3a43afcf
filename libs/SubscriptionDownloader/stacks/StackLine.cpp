/*
 * Keeps waiting stacks in order by giving each a ticket that grows with every join. Leaving
 * empties the ticket's slot and lowers the counts in a tree, so no other stack is touched. A place
 * is the count of held tickets up to the stack's own. When the tickets run out, the stacks are
 * numbered afresh.
 */
#include <SubscriptionDownloader/stacks/StackLine.h>

#include <SubscriptionDownloader/stacks/MediaStack.h>

#include <algorithm>

namespace SubscriptionDownloader::ViewModel {
namespace {

/// The tickets of an empty line.
constexpr std::size_t firstRoom = 64;

} // namespace

StackLine::~StackLine()
{
    clear();
}

void StackLine::join(MediaStack* stack)
{
    if (!stack || stack->m_line)
        return;
    // Slots of stacks that left count as used until the renumbering; an empty tree has room 0, so
    // the first join builds it.
    if (const std::size_t room = m_tree.empty() ? 0 : m_tree.size() - 1; m_holders.size() == room)
        renumber();
    const auto ticket = qsizetype(m_holders.size());
    m_holders.push_back(stack);
    add(ticket, +1);
    ++m_size;
    stack->m_line = this;
    stack->m_ticket = ticket;
    if (stack->m_placeWatchers > 0)
        m_watched.push_back(stack);
}

void StackLine::leave(MediaStack* stack)
{
    if (!stack || stack->m_line != this)
        return;
    forget(stack);
    // Emitted last, when the ticket, the counts and the watch list no longer include the stack.
    emit stack->placeInLineChanged();
}

void StackLine::forget(MediaStack* stack)
{
    m_holders[std::size_t(stack->m_ticket)] = nullptr;
    add(stack->m_ticket, -1);
    --m_size;
    stack->m_line = nullptr;
    stack->m_ticket = -1;
    std::erase(m_watched, stack);
}

void StackLine::clear()
{
    for (MediaStack* stack : m_holders)
        if (stack) {
            stack->m_line = nullptr;
            stack->m_ticket = -1;
        }
    m_holders.clear();
    m_tree.clear();
    m_watched.clear();
    m_size = 0;
}

int StackLine::placeOf(const MediaStack& stack) const
{
    return stack.m_line == this ? countUpTo(stack.m_ticket) : 0;
}

void StackLine::announcePlaces()
{
    // A copy: a handler may take the stack out of line.
    const std::vector<MediaStack*> watched = m_watched;
    for (MediaStack* stack : watched)
        emit stack->placeInLineChanged();
}

void StackLine::watch(MediaStack* stack, bool watched)
{
    if (stack->m_line != this)
        return;
    const auto found = std::ranges::find(m_watched, stack);
    if (watched && found == m_watched.end())
        m_watched.push_back(stack);
    else if (!watched && found != m_watched.end())
        m_watched.erase(found);
}

void StackLine::add(qsizetype ticket, int count)
{
    // The tree counts from 1.
    for (auto node = std::size_t(ticket) + 1; node < m_tree.size(); node += node & (~node + 1))
        m_tree[node] += count;
}

// Each step drops the node's lowest set bit: ticket 5 starts at node 6 (tickets 4 and 5), then
// adds node 4 (tickets 0 to 3).
int StackLine::countUpTo(qsizetype ticket) const
{
    int count = 0;
    for (auto node = std::size_t(ticket) + 1; node > 0; node -= node & (~node + 1))
        count += m_tree[node];
    return count;
}

void StackLine::renumber()
{
    std::erase(m_holders, nullptr);
    // With 100 stacks left the room is 200; with 10 it stays 64.
    const std::size_t room = std::max(firstRoom, 2 * m_holders.size());
    m_tree.assign(room + 1, 0);
    // Built in one pass: each node adds itself to the one above it.
    for (std::size_t node = 1; node <= m_holders.size(); ++node)
        m_tree[node] = 1;
    for (std::size_t node = 1; node <= room; ++node)
        if (const std::size_t parent = node + (node & (~node + 1)); parent <= room)
            m_tree[parent] += m_tree[node];
    // The erase kept the order, so tickets change here but places do not, and nothing needs
    // announcing.
    for (std::size_t ticket = 0; ticket < m_holders.size(); ++ticket)
        m_holders[ticket]->m_ticket = qsizetype(ticket);
}

} // namespace SubscriptionDownloader::ViewModel
