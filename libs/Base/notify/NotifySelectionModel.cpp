#include <Base/notify/NotifySelectionModel.h>

namespace Base {

NotifySelectionModel::NotifySelectionModel(QAbstractItemModel* model) : QItemSelectionModel(model) {}

void NotifySelectionModel::selectFromCurrent(const QModelIndex& index, SelectionFlags command)
{
    if (currentIndex().isValid())
        select(QItemSelection(currentIndex(), index), command);
}

void NotifySelectionModel::selectAll()
{
    applyToAllRows(QItemSelectionModel::Select);
}

void NotifySelectionModel::unselectAll()
{
    applyToAllRows(QItemSelectionModel::Deselect);
}

void NotifySelectionModel::applyToAllRows(SelectionFlags command)
{
    const int rows = model() ? model()->rowCount() : 0;
    if (rows > 0)
        select(QItemSelection(model()->index(0, 0), model()->index(rows - 1, 0)), command);
}

} // namespace Base
