#pragma once

#include <QSortFilterProxyModel>

namespace Notification {

/// The notifications of the pop-up area. It does not notice a change of relevance until it is invalidated.
class NewNotificationsFilter : public QSortFilterProxyModel
{
    Q_OBJECT

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
};

} // namespace Notification
