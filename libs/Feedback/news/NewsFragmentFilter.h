#pragma once

#include <QSortFilterProxyModel>

namespace Feedback {

/// The news center's list as QML shows it: every story not yet watched, in feed order, before the watched
/// ones. It sorts again only when the list is replaced or it is invalidated.
class NewsFragmentFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

} // namespace Feedback
