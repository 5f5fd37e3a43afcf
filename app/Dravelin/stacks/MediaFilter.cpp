#include <Dravelin/stacks/MediaFilter.h>

#include <Base/core/EnumValue.h>
#include <Dravelin/stacks/MediaListModel.h>

namespace Dravelin::ViewModel {
namespace {

using corvane::dravelin::MediaSourceType;

bool acceptsKeys(MediaFilter::ContentFilterMode mode, const MediaListModel::Keys& keys)
{
    switch (mode) {
    case MediaFilter::Avatar:
        return keys.mediaType == corvane::dravelin::MediaType::Avatar;
    case MediaFilter::Videos:
        return keys.sourceType == MediaSourceType::Feed;
    case MediaFilter::Liked:
        return keys.sourceType == MediaSourceType::Liked;
    case MediaFilter::Favorites:
        return keys.sourceType == MediaSourceType::Favorites;
    default:
        return true;
    }
}

} // namespace

MediaFilter* MediaFilter::attach(MediaListModel& items)
{
    if (!m_items) {
        m_items = &items;
        setSourceModel(&items);
        applySort();
    }
    return this;
}

void MediaFilter::setSortMode(MediaSortMode mode)
{
    if (m_sortMode == mode)
        return;
    m_sortMode = mode;
    emit sortModeChanged();
    invalidate();
    saveSortMode();
}

void MediaFilter::setSortOrder(Qt::SortOrder order, bool force)
{
    const Qt::SortOrder oldOrder = sortOrder();
    if (!force && order == oldOrder && sortColumn() == 0)
        return;
    sort(0, order);
    emit sortOrderChanged();
    if (order != oldOrder)
        saveSortOrder();
}

void MediaFilter::applySort()
{
    // A stored value that names no mode or order, as a hand-edited file may hold, leaves the default. What is read is
    // not written back: it is stored already, or it is the default, and a stack's attributes go to the library.
    const int loadedMode = loadSortMode(m_sortMode);
    const auto storedMode =
        Base::isDeclared<MediaSortMode>(loadedMode) ? static_cast<MediaSortMode>(loadedMode) : m_sortMode;
    if (storedMode != m_sortMode) {
        m_sortMode = storedMode;
        emit sortModeChanged();
        invalidate();
    }
    const int loadedOrder = loadSortOrder(Qt::DescendingOrder);
    const auto storedOrder = loadedOrder == Qt::AscendingOrder ? Qt::AscendingOrder : Qt::DescendingOrder;
    sort(0, storedOrder);
    emit sortOrderChanged();
}

void MediaFilter::setContentFilterMode(ContentFilterMode mode)
{
    if (m_contentFilterMode == mode)
        return;
    m_contentFilterMode = mode;
    emit contentFilterModeChanged();
    invalidate();
}

bool MediaFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    if (m_contentFilterMode == All || !m_items || sourceRow >= m_items->rowCount())
        return true;
    return acceptsKeys(m_contentFilterMode, m_items->keys(sourceRow));
}

bool MediaFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    if (!m_items || left.row() >= m_items->rowCount() || right.row() >= m_items->rowCount())
        return left.row() < right.row();
    // The keys are read from the core once, so a sort makes no view model and takes no lock per comparison.
    const MediaListModel::Keys& leftKeys = m_items->keys(left.row());
    const MediaListModel::Keys& rightKeys = m_items->keys(right.row());
    switch (m_sortMode) {
    case MediaSortModeNamespace::ByPostingDate:
        if (leftKeys.postingDate != rightKeys.postingDate)
            return leftKeys.postingDate < rightKeys.postingDate;
        // The photos of one post keep their own order, first to last, whichever way the dates go.
        if (sortOrder() == Qt::DescendingOrder)
            return leftKeys.indexInPublication > rightKeys.indexInPublication;
        return leftKeys.indexInPublication < rightKeys.indexInPublication;
    case MediaSortModeNamespace::ByRecordingDate:
        return leftKeys.recordingDate < rightKeys.recordingDate;
    default:
        return left.row() < right.row();
    }
}

} // namespace Dravelin::ViewModel
