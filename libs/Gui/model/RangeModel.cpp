/*
 * Keeps two handles within a span and gives them in two forms: rounded by leftValue and
 * rightValue, and unrounded as optional limits by bounds. The setters drop changes too small for
 * isEqual to tell apart.
 */
#include <Gui/model/RangeModel.h>

#include <algorithm>
#include <cmath>

namespace Gui {
namespace {

constexpr double fractionalTolerance = 0.001;
constexpr double wholeTolerance = 0.1;
/// A handle this close to its end of the span sets no bound.
constexpr double boundMargin = 0.5;

double roundToTwoDecimals(double value)
{
    return QString::number(value, 'f', 2).toDouble();
}

} // namespace

RangeModel::RangeModel(double min, double max, bool maxDefined, bool doublePermitted, QObject* parent)
    : QObject(parent),
      m_min(min),
      m_max(max),
      m_maxDefined(maxDefined),
      m_doublePermitted(doublePermitted),
      m_leftValue(min),
      m_rightValue(max)
{}

double RangeModel::leftValue() const
{
    // With whole numbers, handles at 2.7 and 5.2 read as 2 and 6, while the stored values stay
    // unrounded.
    return m_doublePermitted ? roundToTwoDecimals(m_leftValue) : std::floor(m_leftValue);
}

double RangeModel::rightValue() const
{
    return m_doublePermitted ? roundToTwoDecimals(m_rightValue) : std::ceil(m_rightValue);
}

void RangeModel::setLeftValue(double value)
{
    // Compared before it is limited, so that a control that overshoots is told to move back.
    if (isEqual(value, m_leftValue))
        return;
    // Only the lower end is enforced, so the left handle may pass the right one.
    m_leftValue = std::max(m_min, value);
    emit leftValueChanged();
    emit setChanged();
}

void RangeModel::setRightValue(double value)
{
    if (isEqual(value, m_rightValue))
        return;
    m_rightValue = std::min(m_max, value);
    emit rightValueChanged();
    emit setChanged();
}

void RangeModel::setValues(double left, double right)
{
    // Limited beforehand, unlike in a direct call of the setter: an overshoot from a handle
    // already at its end then emits nothing.
    setLeftValue(std::max(m_min, left));
    setRightValue(std::min(m_max, right));
}

bool RangeModel::isSet() const
{
    return !isEqual(m_leftValue, m_min) || !isEqual(m_rightValue, m_max);
}

void RangeModel::reset()
{
    // Written directly, so all three signals go out even if neither handle moved.
    m_leftValue = m_min;
    m_rightValue = m_max;
    emit leftValueChanged();
    emit rightValueChanged();
    emit setChanged();
}

bool RangeModel::isEqual(double a, double b) const
{
    return std::abs(a - b) < (m_doublePermitted ? fractionalTolerance : wholeTolerance);
}

RangeModel::Bounds RangeModel::bounds() const
{
    Bounds bounds;
    // The margin is wider than the tolerance of isSet: in a span from 0, a left value of 0.3
    // counts as set but gives no lower limit.
    if (m_leftValue > m_min + boundMargin)
        bounds.first = m_leftValue;
    if (m_rightValue < m_max - boundMargin)
        bounds.second = m_rightValue;
    return bounds;
}

} // namespace Gui
