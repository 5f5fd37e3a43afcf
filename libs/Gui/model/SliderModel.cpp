#include <Gui/model/SliderModel.h>

#include <algorithm>
#include <cmath>

namespace Gui {
namespace {

/// False, and nothing is stored, if the value is too close to the stored one.
bool update(double& stored, double value)
{
    constexpr double tolerance = 0.1;
    if (std::abs(stored - value) < tolerance)
        return false;
    stored = value;
    return true;
}

} // namespace

SliderModel::SliderModel(double min, double max, double value, QObject* parent)
    : QObject(parent), m_min(min), m_max(max), m_value(value)
{}

void SliderModel::setMin(double min)
{
    if (!update(m_min, min))
        return;
    emit minChanged();
    setValue(std::max(m_value, m_min));
}

void SliderModel::setMax(double max)
{
    if (!update(m_max, max))
        return;
    emit maxChanged();
    setValue(std::min(m_value, m_max));
}

void SliderModel::setValue(double value)
{
    if (update(m_value, value))
        emit valueChanged();
}

} // namespace Gui
