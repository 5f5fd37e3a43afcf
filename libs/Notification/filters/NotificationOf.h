#pragma once

#include <Base/notify/NotifyListModel.h>
#include <Notification/Notification.h>

namespace Notification {

/// The notification in a row of the center's list or of a view of it. Null if the row holds none.
inline Notification* notificationOf(const QModelIndex& index)
{
    return qobject_cast<Notification*>(index.data(Base::NotifyListModel::ObjectRole).value<QObject*>());
}

} // namespace Notification
