/*
 * Maps a percentage onto the span from `a` to `b` and back: from 20 to 70, 50 gives 45 and 45
 * gives 50.
 */
#include <Gui/qml/LinearFunc.h>

namespace Gui::Qml {

LinearFunc::LinearFunc(double a, double b) : m_a(a), m_b(b) {}

void LinearFunc::setA(double a)
{
    if (update(m_a, a))
        emit aChanged();
}

void LinearFunc::setB(double b)
{
    if (update(m_b, b))
        emit bChanged();
}

double LinearFunc::map(double x) const
{
    return (m_b - m_a) * x / 100 + m_a;
}

double LinearFunc::reverse(double y) const
{
    return (y - m_a) * 100 / (m_b - m_a);
}

} // namespace Gui::Qml
