#include <SubscriptionDownloader/stacks/MediaStackListFilter.h>

#include <Base/core/EnumValue.h>
#include <Base/core/SettingsWriter.h>
#include <SubscriptionDownloader/stacks/MediaStackList.h>

#include <QCollator>

#include <compare>

#include <optional>

namespace SubscriptionDownloader::ViewModel {
namespace {

/// Typing restarts the wait, so that the list is not filtered again on every key.
constexpr int filterDelayMs = 350;

} // namespace

/// What a sort compares of one stack, read from it once.
struct MediaStackListFilter::SortKeys
{
    explicit SortKeys(const MediaStack& stack)
        : pinned(stack.pinned()),
          visualIndex(stack.visualIndex()),
          dateAdded(stack.dateAddedSeconds()),
          lastUpdate(stack.lastUpdateSeconds().value_or(-1)),
          mediaCount(stack.mediaCount()),
          title(stack.title())
    {}

    std::weak_ordering titleOrder(SortKeys& other) { return collationKey().compare(other.collationKey()) <=> 0; }

    /// Stacks that the core has not made yet come last, by title.
    std::weak_ordering dateAddedOrder(SortKeys& other)
    {
        if (dateAdded && other.dateAdded)
            return *dateAdded <=> *other.dateAdded;
        if (dateAdded.has_value() != other.dateAdded.has_value())
            return dateAdded.has_value() ? std::weak_ordering::less : std::weak_ordering::greater;
        return titleOrder(other);
    }

    /// The collation of `QString::localeAwareCompare`, made when a comparison first needs it.
    const QCollatorSortKey& collationKey()
    {
        if (!titleKey)
            titleKey = QCollator::defaultSortKey(title);
        return *titleKey;
    }

    const bool pinned;
    const int visualIndex;
    /// Absent while the stack is not initialized.
    const std::optional<qint64> dateAdded;
    /// -1 while it is not known.
    const qint64 lastUpdate;
    const int mediaCount;
    const QString title;
    std::optional<QCollatorSortKey> titleKey;
};

MediaStackListFilter::MediaStackListFilter()
{
    m_filterTimer.setSingleShot(true);
    connect(&m_filterTimer, &QTimer::timeout, this, &MediaStackListFilter::filterTimerTimeout);
}

MediaStackListFilter::~MediaStackListFilter() = default;

void MediaStackListFilter::setSourceModel(QAbstractItemModel* model)
{
    if (QAbstractItemModel* old = sourceModel())
        disconnect(old, nullptr, this, nullptr);
    forgetKeys();
    // Connected before the proxy's own handlers, which sort the changed rows: they must find the keys gone.
    if (model) {
        connect(model, &QAbstractItemModel::dataChanged, this,
                qOverload<const QModelIndex&, const QModelIndex&>(&MediaStackListFilter::forgetKeys));
        for (const auto changed : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connect(model, changed, this, qOverload<>(&MediaStackListFilter::forgetKeys));
        connect(model, &QAbstractItemModel::rowsMoved, this, qOverload<>(&MediaStackListFilter::forgetKeys));
        connect(model, &QAbstractItemModel::modelReset, this, qOverload<>(&MediaStackListFilter::forgetKeys));
        connect(model, &QAbstractItemModel::layoutChanged, this, qOverload<>(&MediaStackListFilter::forgetKeys));
    }
    QSortFilterProxyModel::setSourceModel(model);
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
    // A new sort reads the stacks afresh: what no row announces, such as a count, may have changed meanwhile.
    forgetKeys();
    sortAgain();
    Base::SettingsWriter::setValue(sortModeSettingsKey(), QString::number(mode));
}

void MediaStackListFilter::setSortOrder(Qt::SortOrder order)
{
    if (sortOrder() == order)
        return;
    forgetKeys();
    sort(0, order);
    emit sortOrderChanged();
    Base::SettingsWriter::setValue(sortOrderSettingsKey(), QString::number(order));
}

void MediaStackListFilter::sortAgain()
{
    // The proxy sorts its rows again, and only sorts, when its sort role changes; `invalidate` would filter every row
    // again too, which a change of sort does not change. `lessThan` reads no role, so either of two does.
    setSortRole(sortRole() == Qt::DisplayRole ? Qt::UserRole : Qt::DisplayRole);
}

void MediaStackListFilter::restoreSortSettings()
{
    using Base::SettingsWriter;
    // A stored mode that names none, as a hand-edited file may hold, gives the default.
    const int mode = SettingsWriter::value(sortModeSettingsKey(), int(StackSortModeNamespace::ByDateAdded)).toInt();
    m_sortMode =
        Base::isDeclared<StackSortModeNamespace::StackSortMode>(mode) ? mode : int(StackSortModeNamespace::ByDateAdded);
    const int order = SettingsWriter::value(sortOrderSettingsKey(), int(Qt::DescendingOrder)).toInt();
    sort(0, order == Qt::AscendingOrder ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void MediaStackListFilter::filterTimerTimeout()
{
    m_filterTimer.stop();
    setFilterRegularExpression(QRegularExpression(m_filterPattern, QRegularExpression::CaseInsensitiveOption));
}

bool MediaStackListFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    SortKeys* leftKeys = keys(left.row());
    SortKeys* rightKeys = keys(right.row());
    if (!leftKeys || !rightKeys)
        return left.row() < right.row();

    const bool descending = sortOrder() == Qt::DescendingOrder;
    if (m_sortMode == StackSortModeNamespace::UserDefined) {
        // The proxy swaps the arguments for a descending order; the user's own order is the same in both.
        if (descending)
            std::swap(leftKeys, rightKeys);
        if (leftKeys->pinned == rightKeys->pinned)
            return leftKeys->visualIndex < rightKeys->visualIndex;
        return leftKeys->pinned;
    }
    if (leftKeys->pinned != rightKeys->pinned)
        return descending ? rightKeys->pinned : !rightKeys->pinned;

    std::weak_ordering order = std::weak_ordering::equivalent;
    switch (m_sortMode) {
    case StackSortModeNamespace::ByDateAdded:
        order = leftKeys->dateAddedOrder(*rightKeys);
        break;
    case StackSortModeNamespace::ByName:
        order = leftKeys->titleOrder(*rightKeys);
        break;
    case StackSortModeNamespace::ByItemCount:
        order = leftKeys->mediaCount <=> rightKeys->mediaCount;
        break;
    case StackSortModeNamespace::ByLastUpdate:
        order = leftKeys->lastUpdate <=> rightKeys->lastUpdate;
        break;
    default:
        break;
    }
    if (order != std::weak_ordering::equivalent)
        return order == std::weak_ordering::less;
    // Stacks that compare equal keep the list's order in both directions, whatever order the rows had before: the
    // proxy sorts the rows from where they stand, and swaps the arguments for a descending order.
    return descending ? right.row() < left.row() : left.row() < right.row();
}

MediaStackListFilter::SortKeys* MediaStackListFilter::keys(int sourceRow) const
{
    if (sourceRow < 0)
        return nullptr;
    if (m_keys.size() <= static_cast<std::size_t>(sourceRow))
        m_keys.resize(static_cast<std::size_t>(sourceModel()->rowCount()));
    if (m_keys.size() <= static_cast<std::size_t>(sourceRow))
        return nullptr;
    std::unique_ptr<SortKeys>& keys = m_keys[static_cast<std::size_t>(sourceRow)];
    if (!keys)
        if (const MediaStack* stack = MediaStackList::stackAt(sourceModel(), sourceRow))
            keys = std::make_unique<SortKeys>(*stack);
    return keys.get();
}

void MediaStackListFilter::forgetKeys()
{
    m_keys.clear();
}

void MediaStackListFilter::forgetKeys(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    const auto last = std::min(static_cast<std::size_t>(bottomRight.row()) + 1, m_keys.size());
    for (auto row = static_cast<std::size_t>(std::max(topLeft.row(), 0)); row < last; ++row)
        m_keys[row].reset();
}

} // namespace SubscriptionDownloader::ViewModel
