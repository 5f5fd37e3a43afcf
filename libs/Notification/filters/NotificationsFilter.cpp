#include <Notification/filters/NotificationsFilter.h>

#include <Notification/filters/NotificationOf.h>

namespace Notification {

bool NotificationsFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const Notification* const notification = notificationOf(sourceModel()->index(sourceRow, 0, sourceParent));
    return notification && notification->isPersistent();
}

bool NotificationsFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const Notification* const first = notificationOf(left);
    const Notification* const second = notificationOf(right);
    if (first && second && first->timestamp() != second->timestamp())
        return first->timestamp() > second->timestamp();
    return left.row() < right.row();
}

} // namespace Notification
