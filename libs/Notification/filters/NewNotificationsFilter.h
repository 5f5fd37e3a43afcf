#pragma once

#include <QSortFilterProxyModel>
#include <QtQml/qqmlregistration.h>

namespace Notification {

/// The notifications of the pop-up area.
class NewNotificationsFilter : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Cant'create Filter!")

public:
    /// To be called when a relevance has changed. Unlike `invalidate`, it leaves the other rows their delegates.
    void refilter() { invalidateRowsFilter(); }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
};

} // namespace Notification
