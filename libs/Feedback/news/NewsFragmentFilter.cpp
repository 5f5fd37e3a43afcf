/*
 * Orders stories by their watched flag alone, reading each object from the source model, because
 * the indexes passed to the comparison belong to that model.
 */
#include "NewsFragmentFilter.h"

#include <Feedback/news/NewsFragment.h>

namespace Feedback {

namespace {

/// The role of `Base::NotifyListModel` that yields the object.
constexpr int objectRole = Qt::UserRole + 1;

} // namespace

bool NewsFragmentFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const auto* first = qobject_cast<NewsFragment*>(sourceModel()->data(left, objectRole).value<QObject*>());
    const auto* second = qobject_cast<NewsFragment*>(sourceModel()->data(right, objectRole).value<QObject*>());
    if (first == nullptr || second == nullptr)
        return left.row() < right.row();
    // Two stories with equal flags compare as equal, and the proxy's stable sort then leaves them
    // in source order.
    return !first->isWatched() && second->isWatched();
}

} // namespace Feedback
