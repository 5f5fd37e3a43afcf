#pragma once

#include <Dravelin/stacks/MediaSortMode.h>

#include <QSortFilterProxyModel>
#include <QtQml/qqmlregistration.h>

namespace Dravelin::ViewModel {

class MediaListModel;

/// Sorts and filters the items of a stack for the views. The derived filter decides where the sorting is remembered.
/// GUI thread only.
class MediaFilter : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Cant'create MediaFilter!")
    Q_PROPERTY(
        Dravelin::MediaSortModeNamespace::MediaSortMode sortMode READ sortMode WRITE setSortMode NOTIFY sortModeChanged)
    Q_PROPERTY(Qt::SortOrder sortOrder READ sortOrder WRITE setSortOrder NOTIFY sortOrderChanged)
    Q_PROPERTY(ContentFilterMode contentFilterMode READ contentFilterMode WRITE setContentFilterMode NOTIFY
                   contentFilterModeChanged)

public:
    using MediaSortMode = MediaSortModeNamespace::MediaSortMode;

    enum ContentFilterMode : int
    {
        All = 0,
        Avatar = 1,
        Videos = 2, ///< The feed, photos included.
        Liked = 3,
        Favorites = 4,
    };
    Q_ENUM(ContentFilterMode)

    /// Shows `items`, which must outlive the filter. This is when they are first sorted, so a stack calls it only
    /// when its list is asked for. A second call changes nothing.
    MediaFilter* attach(MediaListModel& items);

    MediaSortMode sortMode() const { return m_sortMode; }
    void setSortMode(MediaSortMode mode);
    /// With `force` it sorts and announces also when the order is the current one.
    void setSortOrder(Qt::SortOrder order, bool force = false);
    /// Sorts as it has been remembered, by default in descending order.
    void applySort();

    ContentFilterMode contentFilterMode() const { return m_contentFilterMode; }
    void setContentFilterMode(ContentFilterMode mode);

signals:
    void sortModeChanged();
    void contentFilterModeChanged();
    void sortOrderChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

    virtual void saveSortMode() = 0;
    virtual void saveSortOrder() = 0;
    virtual int loadSortMode(int fallback) const = 0;
    virtual int loadSortOrder(int fallback) const = 0;

private:
    const MediaListModel* m_items = nullptr;
    ContentFilterMode m_contentFilterMode = All;
    MediaSortMode m_sortMode = MediaSortModeNamespace::ByPostingDate;
};

} // namespace Dravelin::ViewModel
