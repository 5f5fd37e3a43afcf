#pragma once

#include <QSortFilterProxyModel>

namespace Gui {

/// All but the switch filters among a model of filters.
class AdvancedFilters : public QSortFilterProxyModel
{
    Q_OBJECT

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
};

} // namespace Gui
