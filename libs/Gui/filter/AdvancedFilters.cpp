/*
 * Keeps exactly the rows that BasicFilters drops, a row without a filter object included.
 */
#include <Gui/filter/AdvancedFilters.h>

#include "filter/RowObject.h"

namespace Gui {

bool AdvancedFilters::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    return !holdsSwitchFilter(sourceModel()->index(sourceRow, 0, sourceParent));
}

} // namespace Gui
