#pragma once

#include <Base/notify/NotifyListModel.h>
#include <Gui/filter/AdvancedFilters.h>
#include <Gui/filter/BasicFilters.h>
#include <Gui/filter/Filter.h>
#include <Gui/filter/Sorter.h>

namespace Gui {

/// Shows those rows of a `Base::NotifyListModel` that every active filter accepts, in the order of the selected
/// sorter. A subclass adds the filters and sorters. No sorter is selected at first. GUI thread only.
class SortFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT
    Q_PROPERTY(BasicFilters* filters READ filters CONSTANT)
    Q_PROPERTY(AdvancedFilters* advancedFilters READ advancedFilters CONSTANT)
    Q_PROPERTY(Base::NotifyListModel* sorters READ sorters CONSTANT)
    Q_PROPERTY(int filtersCount READ filtersCount NOTIFY filtersCountChanged)
    Q_PROPERTY(int sortersCount READ sortersCount NOTIFY sortersCountChanged)
    Q_PROPERTY(
        int selectedSorterIndex READ selectedSorterIndex WRITE setSelectedSorterIndex NOTIFY selectedSorterIndexChanged)
    Q_PROPERTY(Qt::SortOrder sortOrder READ sortOrder WRITE setSortOrder NOTIFY sortOrderChanged)
    Q_PROPERTY(int filtersEnabledCount READ filtersEnabledCount NOTIFY filtersChanged)
    Q_PROPERTY(bool resetAvailable READ resetAvailable NOTIFY filtersChanged)

public:
    explicit SortFilterModel(QObject* parent = nullptr);
    ~SortFilterModel() override;

    BasicFilters* filters() { return &m_basicFilters; }
    AdvancedFilters* advancedFilters() { return &m_advancedFilters; }
    Base::NotifyListModel* sorters() { return &m_sorterModel; }
    int filtersCount() const { return m_filters.count(); }
    int sortersCount() const { return m_sorters.count(); }
    int filtersEnabledCount() const;

    int selectedSorterIndex() const { return m_selectedSorterIndex; }
    /// Ignores a negative index; one past the last sorter gives the default order.
    void setSelectedSorterIndex(int index);
    /// -1 if no sorter is selected or it has no id.
    int selectedSorterId() const;
    void setSortOrder(Qt::SortOrder order);

    /// Whether the user has left the state that `reset` restores.
    virtual bool resetAvailable() const;
    /// No active filter, the first sorter, ascending.
    Q_INVOKABLE virtual void reset();

signals:
    void filtersCountChanged();
    void sortersCountChanged();
    void selectedSorterIndexChanged();
    void sortOrderChanged();
    /// A filter, the sorter or the order has changed.
    void filtersChanged();

protected:
    void addFilter(const QSharedPointer<Filter>& filter);
    void removeFilter(const QSharedPointer<Filter>& filter);
    void addSorter(const QSharedPointer<Sorter>& sorter);

    /// A last test for an object that has passed the filters. It may be null.
    virtual bool filterAcceptsObject(QObject* object) const;
    /// The order without a sorter: that of the source.
    virtual bool defaultLessThan(const QModelIndex& left, const QModelIndex& right) const;
    virtual void connectFilter(const QSharedPointer<Filter>& filter);
    virtual void disconnectFilter(const QSharedPointer<Filter>& filter);
    virtual void onSelectedSorterChanged() {}
    virtual void onSortOrderChanged() {}

    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

protected slots:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    virtual void filtersHaveChanged();

private:
    const Sorter* selectedSorter() const;

    Base::NotifyList m_filters;
    Base::NotifyListModel m_filterModel{&m_filters};
    Base::NotifyList m_sorters;
    Base::NotifyListModel m_sorterModel{&m_sorters};
    BasicFilters m_basicFilters;
    AdvancedFilters m_advancedFilters;
    int m_selectedSorterIndex = -1;
};

} // namespace Gui
