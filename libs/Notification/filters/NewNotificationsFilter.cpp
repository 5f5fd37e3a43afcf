#include <Notification/filters/NewNotificationsFilter.h>

#include <Notification/filters/NotificationOf.h>

namespace Notification {

bool NewNotificationsFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const Notification* const notification = notificationOf(sourceModel()->index(sourceRow, 0, sourceParent));
    return notification && notification->relevance() != irrelevant;
}

} // namespace Notification
