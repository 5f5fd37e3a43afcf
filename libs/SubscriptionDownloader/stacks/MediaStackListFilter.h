#pragma once

#include <SubscriptionDownloader/stacks/StackSortMode.h>

#include <QSortFilterProxyModel>
#include <QTimer>

#include <memory>
#include <vector>

namespace SubscriptionDownloader::ViewModel {

/// Sorts the list of stacks, pinned ones first, and remembers how. The derived filter decides what the typed pattern
/// is matched against. GUI thread only.
///
/// What the sort compares is read from each stack once and kept by row, until the row is announced as changed or
/// the list changes, so that a sort of many stacks asks the core for their values once and not on every comparison.
class MediaStackListFilter : public QSortFilterProxyModel
{
    Q_OBJECT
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

    virtual QString sortModeSettingsKey() const = 0;
    virtual QString sortOrderSettingsKey() const = 0;

private:
    struct SortKeys;

    /// Null if the row holds no stack.
    SortKeys* keys(int sourceRow) const;
    /// Sorts the rows shown again, by what the keys say now, and filters none.
    void sortAgain();
    void forgetKeys();
    void forgetKeys(const QModelIndex& topLeft, const QModelIndex& bottomRight);

    QString m_filterPattern;
    int m_sortMode = StackSortModeNamespace::ByDateAdded;
    QTimer m_filterTimer;
    /// By source row; a row without keys has not been read since it changed.
    mutable std::vector<std::unique_ptr<SortKeys>> m_keys;
};

} // namespace SubscriptionDownloader::ViewModel
