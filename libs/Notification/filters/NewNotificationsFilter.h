#pragma once

#include <QSortFilterProxyModel>

namespace Notification {

/// The notifications of the pop-up area.
class NewNotificationsFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    /// To be called when a relevance has changed. Unlike `invalidate`, it leaves the other rows their delegates.
    void refilter() { invalidateRowsFilter(); }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
};

} // namespace Notification
