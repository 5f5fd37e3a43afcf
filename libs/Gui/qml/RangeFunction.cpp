#include <Gui/qml/RangeFunction.h>

#include <cmath>
#include <limits>

namespace Gui::Qml {

bool RangeFunction::update(double& stored, double value)
{
    if (std::abs(stored - value) < std::numeric_limits<double>::epsilon())
        return false;
    stored = value;
    return true;
}

} // namespace Gui::Qml
