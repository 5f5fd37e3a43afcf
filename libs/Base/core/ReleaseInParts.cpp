#include <Base/core/ReleaseInParts.h>

namespace Base {

ReleaseInParts::ReleaseInParts(qsizetype perTurn, QObject* parent) : QObject(parent), m_perTurn(perTurn)
{
    m_partTimer.setSingleShot(true);
    m_partTimer.setInterval(0);
    connect(&m_partTimer, &QTimer::timeout, this, &ReleaseInParts::releaseNextPart);
}

void ReleaseInParts::release(const QList<QSharedPointer<QObject>>& objects)
{
    m_held.insert(m_held.end(), objects.begin(), objects.end());
    if (!m_held.empty())
        m_partTimer.start();
}

void ReleaseInParts::releaseNextPart()
{
    const auto part = m_held.begin() + std::min(m_perTurn, held());
    // Out of the list before they go: a destructor may hand over more.
    std::deque<QSharedPointer<QObject>> going(std::make_move_iterator(m_held.begin()), std::make_move_iterator(part));
    m_held.erase(m_held.begin(), part);
    going.clear();
    if (!m_held.empty())
        m_partTimer.start();
    else
        emit released();
}

} // namespace Base
