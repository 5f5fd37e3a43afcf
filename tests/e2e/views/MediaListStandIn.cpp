#include "MediaListStandIn.h"

namespace views {

MediaListStandIn::MediaListStandIn()
{
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(this, signal, this, &MediaListStandIn::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &MediaListStandIn::countChanged);
}

bool MediaListStandIn::filterAcceptsRow(int /*sourceRow*/, const QModelIndex& /*sourceParent*/) const
{
    return true;
}

bool MediaListStandIn::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // A descending sort puts the greater first: the rows keep their order either way.
    return sortOrder() == Qt::AscendingOrder ? left.row() < right.row() : left.row() > right.row();
}

} // namespace views
