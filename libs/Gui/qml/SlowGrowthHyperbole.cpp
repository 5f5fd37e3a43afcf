#include <Gui/qml/SlowGrowthHyperbole.h>

#include <cmath>

namespace Gui::Qml {

SlowGrowthHyperbole::SlowGrowthHyperbole(double a, double b, double c, QObject* parent)
    : RangeFunction(parent), m_a(a), m_b(b), m_c(c)
{}

void SlowGrowthHyperbole::setA(double a)
{
    if (update(m_a, a))
        emit aChanged();
}

void SlowGrowthHyperbole::setB(double b)
{
    if (update(m_b, b))
        emit bChanged();
}

void SlowGrowthHyperbole::setC(double c)
{
    if (update(m_c, c))
        emit cChanged();
}

double SlowGrowthHyperbole::map(double x) const
{
    const QPointF asymptote = asymptotes();
    return (m_b - m_a) / ((asymptote.x() - x) * m_c) + asymptote.y();
}

double SlowGrowthHyperbole::reverse(double y) const
{
    const QPointF asymptote = asymptotes();
    return asymptote.x() - (m_b - m_a) / ((y - asymptote.y()) * m_c);
}

QPointF SlowGrowthHyperbole::asymptotes() const
{
    // The solution of map(0) = a and map(100) = b whose pole lies beyond 100.
    const double e = std::sqrt(1 / m_c + 25) * (m_b - m_a);
    return {(m_b - m_a) * 10 / ((e + 5 * m_a - 5 * m_b) * m_c), (5 * m_a - e + 5 * m_b) / 10};
}

} // namespace Gui::Qml
