/*
 * Filters and sorts the rows of a source model by the objects that they carry. Filters and sorters
 * sit in two lists, and two proxies split the filter list for the views. A change in a filter
 * arrives by its signal at filtersHaveChanged, which filters the rows again, while a new sorter or
 * order invalidates the whole mapping. The row tests run for every row and read the lists
 * directly.
 */
#include <Gui/filter/SortFilterModel.h>

#include "filter/RowObject.h"

#include <algorithm>

namespace Gui {
namespace {

constexpr int sortedColumn = 0;

// The cast is unchecked: it holds because m_filters is filled by addFilter alone, which takes only
// a Filter.
Filter& asFilter(const Base::NotifyList::Item& item)
{
    return static_cast<Filter&>(*item);
}

} // namespace

SortFilterModel::SortFilterModel(QObject* parent) : QSortFilterProxyModel(parent)
{
    m_basicFilters.setSourceModel(&m_filterModel);
    m_advancedFilters.setSourceModel(&m_filterModel);
    // A proxy announces no new rows before it has been asked for its rows once.
    m_basicFilters.rowCount();
    m_advancedFilters.rowCount();
}

SortFilterModel::~SortFilterModel()
{
    // The filters are shared and may outlive the model. A subclass's override of disconnectFilter
    // is not reached here, as that part of the object is already destroyed.
    for (const auto& filter : m_filters)
        SortFilterModel::disconnectFilter(filter.staticCast<Filter>());
}

int SortFilterModel::filtersEnabledCount() const
{
    return static_cast<int>(
        std::ranges::count_if(m_filters, [](const auto& item) { return asFilter(item).isActive(); }));
}

void SortFilterModel::setSelectedSorterIndex(int index)
{
    if (index < 0 || index == m_selectedSorterIndex)
        return;
    m_selectedSorterIndex = index;
    emit selectedSorterIndexChanged();
    emit filtersChanged();
    onSelectedSorterChanged();
    // A proxy not yet sorted has no sort column and keeps the source order, so this turns sorting
    // on. Where column and order stay the same, sort may do nothing, and invalidate is what
    // applies the new sorter.
    sort(sortedColumn, sortOrder());
    invalidate();
}

int SortFilterModel::selectedSorterId() const
{
    const Sorter* sorter = selectedSorter();
    return sorter ? sorter->id().value_or(-1) : -1;
}

void SortFilterModel::setSortOrder(Qt::SortOrder order)
{
    if (order == sortOrder())
        return;
    sort(sortedColumn, order);
    emit sortOrderChanged();
    emit filtersChanged();
    onSortOrderChanged();
    invalidate();
}

bool SortFilterModel::resetAvailable() const
{
    // Both -1 and 0 count as the default sorter, so a fresh model has nothing to reset.
    return filtersEnabledCount() > 0 || (!m_sorters.isEmpty() && m_selectedSorterIndex > 0) ||
           sortOrder() == Qt::DescendingOrder;
}

void SortFilterModel::reset()
{
    for (const auto& item : m_filters.items())
        asFilter(item).reset();
    // Without sorters the index still moves from -1 to 0, so the first sorter added later is
    // selected at once.
    setSelectedSorterIndex(0);
    setSortOrder(Qt::AscendingOrder);
}

void SortFilterModel::addFilter(const QSharedPointer<Filter>& filter)
{
    m_filters.append(filter);
    connectFilter(filter);
    emit filtersCountChanged();
    // An inactive filter rejects nothing, so adding it leaves the rows as they are.
    if (filter->isActive())
        filtersHaveChanged();
}

void SortFilterModel::removeFilter(const QSharedPointer<Filter>& filter)
{
    const int index = m_filters.indexOf(filter.data());
    if (index < 0)
        return;
    disconnectFilter(filter);
    m_filters.removeAt(index);
    emit filtersCountChanged();
    if (filter->isActive())
        filtersHaveChanged();
}

void SortFilterModel::addSorter(const QSharedPointer<Sorter>& sorter)
{
    m_sorters.append(sorter);
    emit sortersCountChanged();
    // Matters when the index was chosen before its sorter was added: with index 1, the second
    // sorter added takes effect here.
    if (selectedSorter() == sorter)
        invalidate();
}

bool SortFilterModel::filterAcceptsObject(QObject*) const
{
    return true;
}

bool SortFilterModel::defaultLessThan(const QModelIndex& left, const QModelIndex& right) const
{
    return left.row() < right.row();
}

void SortFilterModel::connectFilter(const QSharedPointer<Filter>& filter)
{
    // The slot is virtual, so an override in a subclass is what runs.
    connect(filter.data(), &Filter::filterChanged, this, &SortFilterModel::filtersHaveChanged);
}

void SortFilterModel::disconnectFilter(const QSharedPointer<Filter>& filter)
{
    disconnect(filter.data(), &Filter::filterChanged, this, &SortFilterModel::filtersHaveChanged);
}

bool SortFilterModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    QObject* leftObject = rowObject(left);
    QObject* rightObject = rowObject(right);
    // A Comparison takes no null, so a pair with a missing object falls back on the source order.
    if (!leftObject || !rightObject)
        return left.row() < right.row();
    const Sorter* sorter = selectedSorter();
    return sorter ? sorter->lessThan(leftObject, rightObject) : defaultLessThan(left, right);
}

bool SortFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    QObject* object = rowObject(sourceModel()->index(sourceRow, 0, sourceParent));
    const auto rejects = [object](const auto& item) {
        return asFilter(item).isActive() && !asFilter(item).accepts(object);
    };
    // The subclass's test comes last, and only for an object that no active filter rejects.
    return std::ranges::none_of(m_filters, rejects) && filterAcceptsObject(object);
}

void SortFilterModel::filtersHaveChanged()
{
    emit filtersChanged();
    invalidateFilter();
}

const Sorter* SortFilterModel::selectedSorter() const
{
    return static_cast<const Sorter*>(m_sorters.at(m_selectedSorterIndex).data());
}

} // namespace Gui
