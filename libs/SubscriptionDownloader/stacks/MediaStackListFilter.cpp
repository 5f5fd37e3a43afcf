#include <SubscriptionDownloader/stacks/MediaStackListFilter.h>

#include <Base/core/EnumValue.h>
#include <SubscriptionDownloader/stacks/MediaStackList.h>

#include <QSettings>

namespace SubscriptionDownloader::ViewModel {
namespace {

/// Typing restarts the wait, so that the list is not filtered again on every key.
constexpr int filterDelayMs = 350;

qint64 secondsOrMinusOne(const QDateTime& time)
{
    return time.isValid() ? time.toSecsSinceEpoch() : -1;
}

bool titleLess(const MediaStack& left, const MediaStack& right)
{
    return QString::localeAwareCompare(left.title(), right.title()) < 0;
}

bool dateAddedLess(const MediaStack& left, const MediaStack& right)
{
    if (left.stackInitialized() && right.stackInitialized())
        return left.dateAdded() < right.dateAdded();
    if (left.stackInitialized() != right.stackInitialized())
        return left.stackInitialized();
    return titleLess(left, right);
}

} // namespace

MediaStackListFilter::MediaStackListFilter()
{
    m_filterTimer.setSingleShot(true);
    connect(&m_filterTimer, &QTimer::timeout, this, &MediaStackListFilter::filterTimerTimeout);
}

void MediaStackListFilter::setFilterPattern(const QString& pattern)
{
    if (m_filterPattern == pattern)
        return;
    m_filterPattern = pattern;
    emit filterPatternChanged();
    m_filterTimer.start(filterDelayMs);
}

void MediaStackListFilter::setSortMode(int mode)
{
    if (m_sortMode == mode)
        return;
    m_sortMode = mode;
    emit sortModeChanged();
    invalidate();
    QSettings().setValue(sortModeSettingsKey(), QString::number(mode));
}

void MediaStackListFilter::setSortOrder(Qt::SortOrder order)
{
    if (sortOrder() == order)
        return;
    sort(0, order);
    emit sortOrderChanged();
    invalidate();
    QSettings().setValue(sortOrderSettingsKey(), QString::number(order));
}

void MediaStackListFilter::restoreSortSettings()
{
    const QSettings settings;
    // A stored mode that names none, as a hand-edited file may hold, gives the default.
    const int mode = settings.value(sortModeSettingsKey(), int(StackSortModeNamespace::ByDateAdded)).toInt();
    m_sortMode =
        Base::isDeclared<StackSortModeNamespace::StackSortMode>(mode) ? mode : int(StackSortModeNamespace::ByDateAdded);
    const int order = settings.value(sortOrderSettingsKey(), int(Qt::DescendingOrder)).toInt();
    sort(0, order == Qt::AscendingOrder ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void MediaStackListFilter::filterTimerTimeout()
{
    m_filterTimer.stop();
    setFilterRegularExpression(QRegularExpression(m_filterPattern, QRegularExpression::CaseInsensitiveOption));
}

bool MediaStackListFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const MediaStack* leftStack = MediaStackList::stackAt(sourceModel(), left.row());
    const MediaStack* rightStack = MediaStackList::stackAt(sourceModel(), right.row());
    if (!leftStack || !rightStack)
        return left.row() < right.row();

    const bool descending = sortOrder() == Qt::DescendingOrder;
    if (m_sortMode == StackSortModeNamespace::UserDefined) {
        // The proxy swaps the arguments for a descending order; the user's own order is the same in both.
        if (descending)
            std::swap(leftStack, rightStack);
        if (leftStack->pinned() == rightStack->pinned())
            return leftStack->visualIndex() < rightStack->visualIndex();
        return leftStack->pinned();
    }
    if (leftStack->pinned() != rightStack->pinned())
        return descending ? rightStack->pinned() : !rightStack->pinned();

    switch (m_sortMode) {
    case StackSortModeNamespace::ByDateAdded:
        return dateAddedLess(*leftStack, *rightStack);
    case StackSortModeNamespace::ByName:
        return titleLess(*leftStack, *rightStack);
    case StackSortModeNamespace::ByItemCount:
        return leftStack->mediaCount() < rightStack->mediaCount();
    case StackSortModeNamespace::ByLastUpdate:
        return secondsOrMinusOne(leftStack->lastUpdateTime()) < secondsOrMinusOne(rightStack->lastUpdateTime());
    default:
        return left.row() < right.row();
    }
}

} // namespace SubscriptionDownloader::ViewModel
