#pragma once

#include <QSortFilterProxyModel>

namespace Gui {

/// The switch filters among a model of filters.
class BasicFilters : public QSortFilterProxyModel
{
    Q_OBJECT

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
};

} // namespace Gui
