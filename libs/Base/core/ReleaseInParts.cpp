#include <Base/core/ReleaseInParts.h>

#include <Base/core/EndDeadline.h>
#include <corvane/runtime/Allocator.h>

#include <algorithm>

namespace Base {

ReleaseInParts::ReleaseInParts(qsizetype perTurn, QObject* parent) : QObject(parent), m_perTurn(perTurn)
{
    m_partTimer.setSingleShot(true);
    m_partTimer.setInterval(0);
    connect(&m_partTimer, &QTimer::timeout, this, &ReleaseInParts::releaseNextPart);
}

ReleaseInParts::~ReleaseInParts()
{
    // The process ends, and what they took goes with it.
    if (EndDeadline::hasBegun()) {
        std::ranges::move(m_batches, std::back_inserter(keptToTheEnd()));
        return;
    }
    // Each out of the line before it goes: a destructor may hand over more.
    while (!m_batches.empty()) {
        const std::unique_ptr<Batch> going = std::move(m_batches.front());
        m_batches.pop_front();
    }
}

std::deque<std::unique_ptr<ReleaseInParts::Batch>>& ReleaseInParts::keptToTheEnd()
{
    // Never destroyed, and reachable, so that a leak checker takes it for kept.
    static auto* const kept = new std::deque<std::unique_ptr<Batch>>;
    return *kept;
}

void ReleaseInParts::hold(std::unique_ptr<Batch> batch)
{
    m_held += batch->size();
    m_batches.push_back(std::move(batch));
    m_partTimer.start();
}

void ReleaseInParts::releaseNextPart()
{
    for (qsizetype budget = m_perTurn; budget > 0 && !m_batches.empty();) {
        // Out of the line while it shrinks: a destructor may hand over more.
        std::unique_ptr<Batch> batch = std::move(m_batches.front());
        m_batches.pop_front();
        const qsizetype count = std::min(budget, batch->size());
        budget -= count;
        m_held -= count;
        m_releasedSinceRest += count;
        batch->erase(count);
        if (batch->size() > 0)
            m_batches.push_front(std::move(batch));
    }
    if (!m_batches.empty())
        return m_partTimer.start();
    // The allocator would keep what so many held for itself.
    if (std::exchange(m_releasedSinceRest, 0) >= largeRelease)
        corvane::allocator::giveBackFreeMemory();
    emit released();
}

} // namespace Base
