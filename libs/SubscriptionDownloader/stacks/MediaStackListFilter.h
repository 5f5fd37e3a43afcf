#pragma once

#include <SubscriptionDownloader/stacks/StackSortMode.h>

#include <QSortFilterProxyModel>
#include <QTimer>

namespace SubscriptionDownloader::ViewModel {

/// Sorts the list of stacks, pinned ones first, and remembers how. The derived filter decides what the typed pattern
/// is matched against. GUI thread only.
class MediaStackListFilter : public QSortFilterProxyModel
{
    Q_OBJECT
    Q_PROPERTY(QString filterPattern READ filterPattern WRITE setFilterPattern NOTIFY filterPatternChanged)
    Q_PROPERTY(int sortMode READ sortMode WRITE setSortMode NOTIFY sortModeChanged)
    Q_PROPERTY(Qt::SortOrder sortOrder READ sortOrder WRITE setSortOrder NOTIFY sortOrderChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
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

    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

    virtual QString sortModeSettingsKey() const = 0;
    virtual QString sortOrderSettingsKey() const = 0;

private:
    QString m_filterPattern;
    int m_sortMode = StackSortModeNamespace::ByDateAdded;
    QTimer m_filterTimer;
};

} // namespace SubscriptionDownloader::ViewModel
