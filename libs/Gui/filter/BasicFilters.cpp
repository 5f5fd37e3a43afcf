/*
 * Keeps the rows whose filter reports the switch type; rows without a filter are dropped.
 */
#include <Gui/filter/BasicFilters.h>

#include "filter/RowObject.h"

namespace Gui {

bool BasicFilters::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    return holdsSwitchFilter(sourceModel()->index(sourceRow, 0, sourceParent));
}

} // namespace Gui
