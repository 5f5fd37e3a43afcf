#pragma once

#include <QSortFilterProxyModel>

namespace Notification {

/// The user's full list: the persistent notifications, the newest first when sorted in ascending order.
class NotificationsFilter : public QSortFilterProxyModel
{
    Q_OBJECT

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

} // namespace Notification
