#pragma once

#include <Base/core/ReleaseInParts.h>
#include <SubscriptionDownloader/stacks/StackSortMode.h>
#include <SubscriptionDownloader/stacks/TitleOrder.h>

#include <QSortFilterProxyModel>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace SubscriptionDownloader::ViewModel {

class MediaStack;

/// Sorts the list of stacks, pinned ones first, and remembers how. The derived filter decides what the typed pattern
/// is matched against. GUI thread only.
///
/// What the sort compares is read from each stack once and kept for that stack until it leaves the list, and read again
/// when its row is announced as changed, so that a sort of many stacks asks the core for their values once and not on
/// every comparison, and rows that arrive, change or leave cost the others nothing. A change of sort reads afresh only
/// what no row announces and the new sort compares, such as the counts. The titles are kept in their collated order as
/// they are read, so that a sort by name compares each title's rank in it.
///
/// The place of every row in the order of the last sort is kept until a row arrives, leaves, moves or changes, so that
/// a change of what is shown puts the rows in order without comparing two stacks.
class MediaStackListFilter : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The filter belongs to the stack list")
    Q_PROPERTY(QString filterPattern READ filterPattern WRITE setFilterPattern NOTIFY filterPatternChanged)
    Q_PROPERTY(int sortMode READ sortMode WRITE setSortMode NOTIFY sortModeChanged)
    Q_PROPERTY(Qt::SortOrder sortOrder READ sortOrder WRITE setSortOrder NOTIFY sortOrderChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    void setSourceModel(QAbstractItemModel* model) override;

    QString filterPattern() const { return m_filterPattern; }
    /// A regular expression, matched whatever the case. It is applied when the typing pauses.
    void setFilterPattern(const QString& pattern);

    /// A `StackSortMode`.
    int sortMode() const { return m_sortMode; }
    void setSortMode(int mode);
    void setSortOrder(Qt::SortOrder order);
    /// Sorts as the settings say, by default the newest first. Emits and stores nothing.
    void restoreSortSettings();

    int count() const { return rowCount(); }

    /// While a large list arrives in parts: the rows that arrive meanwhile are shown in the list's order, and the end
    /// of the hold sorts every row once. Sorting each part in among the rows before it would sort them all again.
    void holdSorting(bool hold);

signals:
    void filterPatternChanged();
    void sortModeChanged();
    void sortOrderChanged();
    void countChanged();

protected slots:
    void filterTimerTimeout();

protected:
    MediaStackListFilter();
    ~MediaStackListFilter() override;

    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

    /// For a change of what the derived filter accepts: filters every row again, and puts those shown in the order of
    /// the sort, which it does not work out again where the rows' places are kept. The proxy's own filtering of a
    /// change takes the rows that come and go one group at a time, each time through all the rows.
    void refilter();

    /// The stack of a source row, or null: for a filter that looks at every row, quicker than the model's data.
    const MediaStack* sourceStack(int sourceRow) const;

    virtual QString sortModeSettingsKey() const = 0;
    virtual QString sortOrderSettingsKey() const = 0;

private:
    struct SortKeys;

    /// A source row with its keys, or null if it holds no stack.
    struct KeyedRow
    {
        const SortKeys* keys = nullptr;
        int row = 0;
    };

    /// Whether the stack of one source row goes before that of another, as `lessThan` says of them in that order.
    bool precedes(int leftRow, int rightRow, Qt::SortOrder sortOrder) const;
    bool precedes(KeyedRow left, KeyedRow right, Qt::SortOrder sortOrder) const;
    /// Runs `sort`, a sort of every row by the proxy in `order`, with each row's place found first: its comparisons
    /// then compare two numbers, and not two stacks through the model. The order is the same.
    void sortEveryRow(Qt::SortOrder order, const std::function<void()>& sort);
    /// Finds and keeps the place of every source row in `order`, as `precedes` says.
    void placeEveryRow(Qt::SortOrder order);
    /// Whether the kept places hold for the rows and the order now.
    bool placesKnown() const;
    /// Null if the row holds no stack.
    SortKeys* keys(int sourceRow) const;
    /// Sorts the rows shown again, by what the keys say now, and filters none.
    void sortAgain();
    /// Reads again what a stack announces no change of.
    void refreshUnannouncedKeys();
    void forgetKeys();
    void readKeysAgain(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    /// Before the rows go: their stacks may be freed, and another made at the same address.
    void forgetLeavingKeys(const QModelIndex& parent, int first, int last);
    void forgetRows();

    QString m_filterPattern;
    int m_sortMode = StackSortModeNamespace::ByDateAdded;
    QTimer m_filterTimer;
    /// The titles of the stacks with keys, which leave it with their keys.
    mutable TitleOrder m_titles;
    /// By stack; a stack without keys has not been read since it changed.
    mutable std::unordered_map<const MediaStack*, std::unique_ptr<SortKeys>> m_keys;
    /// The same keys by source row, a comparison's fast way to them: null where not looked up since the rows moved.
    mutable std::vector<SortKeys*> m_rowKeys;
    /// By source row, each row's place in the order of the last sort; empty once a row has arrived, left, moved or
    /// changed since.
    std::vector<int> m_places;
    /// The order that `m_places` are for.
    Qt::SortOrder m_placesOrder = Qt::AscendingOrder;
    /// The keys that a reset forgot, freed over the next turns.
    Base::ReleaseInParts m_forgottenKeys;
};

} // namespace SubscriptionDownloader::ViewModel
