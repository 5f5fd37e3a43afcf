#pragma once

#include <QObject>
#include <QSharedPointer>
#include <QTimer>

#include <deque>

namespace Base {

/// Lets go of many objects a part at a time, one part on each turn of the event loop, so that the window draws
/// between the parts: a list that frees 100,000 stacks at once holds the window for a second. The objects must be
/// such that nothing reaches them any more but their own destruction. GUI thread only; whatever is still held goes
/// at once with this object.
class ReleaseInParts : public QObject
{
    Q_OBJECT

public:
    /// `perTurn` objects are let go of on each turn.
    explicit ReleaseInParts(qsizetype perTurn, QObject* parent = nullptr);

    /// Takes the objects over; the first part goes on the next turn.
    void release(const QList<QSharedPointer<QObject>>& objects);
    /// How many are still held.
    qsizetype held() const { return qsizetype(m_held.size()); }

signals:
    /// The last that was held has gone.
    void released();

private:
    void releaseNextPart();

    const qsizetype m_perTurn;
    std::deque<QSharedPointer<QObject>> m_held;
    QTimer m_partTimer;
};

} // namespace Base
