#include <SubscriptionDownloader/stacks/MediaStackListFilter.h>

#include <Base/core/EnumValue.h>
#include <Base/core/SettingsWriter.h>
#include <SubscriptionDownloader/stacks/MediaStackList.h>

#include <QCollator>

#include <algorithm>
#include <compare>
#include <optional>

namespace SubscriptionDownloader::ViewModel {
namespace {

/// Typing restarts the wait, so that the list is not filtered again on every key.
constexpr int filterDelayMs = 350;
/// Each is a title and its collation: some microseconds to free.
constexpr qsizetype keysFreedPerTurn = 10000;

} // namespace

/// What a sort compares of one stack, read from it once and again when its row changes.
struct MediaStackListFilter::SortKeys
{
    SortKeys(const MediaStack& stack, TitleOrder& titles) : stack(&stack), titles(titles) { read(stack); }
    SortKeys(const SortKeys&) = delete;
    SortKeys& operator=(const SortKeys&) = delete;
    ~SortKeys()
    {
        if (titlePlace)
            titles.remove(*titlePlace);
    }

    /// What the stack's row announces a change of, and the rest.
    void read(const MediaStack& stack)
    {
        pinned = stack.pinned();
        visualIndex = stack.visualIndex();
        dateAdded = stack.dateAddedSeconds();
        // The collation is the costly part, and most changes of a row, such as a run's state, leave the title.
        if (QString newTitle = stack.title(); !titlePlace || newTitle != title) {
            title = std::move(newTitle);
            if (titlePlace)
                titles.remove(*std::exchange(titlePlace, std::nullopt));
            titlePlace = titles.add(QCollator::defaultSortKey(title));
        }
        readUnannounced(stack);
    }

    /// What changes without a change of the stack's row, as each post that a run saves.
    void readUnannounced(const MediaStack& stack)
    {
        readLastUpdate(stack);
        readMediaCount(stack);
    }

    void readLastUpdate(const MediaStack& stack) { lastUpdate = stack.lastUpdateSeconds().value_or(-1); }
    void readMediaCount(const MediaStack& stack) { mediaCount = stack.mediaCount(); }

    std::weak_ordering titleOrder(const SortKeys& other) const
    {
        return TitleOrder::compare(*titlePlace, *other.titlePlace) <=> 0;
    }

    /// Stacks that the core has not made yet come last, by title.
    std::weak_ordering dateAddedOrder(const SortKeys& other) const
    {
        if (dateAdded && other.dateAdded)
            return *dateAdded <=> *other.dateAdded;
        if (dateAdded.has_value() != other.dateAdded.has_value())
            return dateAdded.has_value() ? std::weak_ordering::less : std::weak_ordering::greater;
        return titleOrder(other);
    }

    const MediaStack* const stack;
    bool pinned = false;
    int visualIndex = 0;
    /// Absent while the stack is not initialized.
    std::optional<qint64> dateAdded;
    /// -1 while it is not known.
    qint64 lastUpdate = -1;
    int mediaCount = 0;
    QString title;
    TitleOrder& titles;
    /// Where `title`, collated as `QString::localeAwareCompare` does, stands among the titles: placed with the keys, as
    /// a large list arrives a part at a time, and not all at once by the first sort by name.
    std::optional<TitleOrder::Place> titlePlace;
};

MediaStackListFilter::MediaStackListFilter() : m_forgottenKeys(keysFreedPerTurn)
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
    // Connected before the proxy's own handlers, which sort the changed rows: they must find the keys read again, and
    // the places of the last sort gone.
    if (model) {
        connect(model, &QAbstractItemModel::dataChanged, this, &MediaStackListFilter::readKeysAgain);
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, &MediaStackListFilter::forgetLeavingKeys);
        for (const auto moved : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connect(model, moved, this, &MediaStackListFilter::forgetRows);
        connect(model, &QAbstractItemModel::rowsMoved, this, &MediaStackListFilter::forgetRows);
        connect(model, &QAbstractItemModel::layoutChanged, this, &MediaStackListFilter::forgetRows);
        // A reset may free every stack.
        for (const auto reset : {&QAbstractItemModel::modelAboutToBeReset, &QAbstractItemModel::modelReset})
            connect(model, reset, this, &MediaStackListFilter::forgetKeys);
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
    refreshUnannouncedKeys();
    sortEveryRow(sortOrder(), [this] { sortAgain(); });
    Base::SettingsWriter::setValue(sortModeSettingsKey(), QString::number(mode));
}

void MediaStackListFilter::setSortOrder(Qt::SortOrder order)
{
    if (sortOrder() == order)
        return;
    refreshUnannouncedKeys();
    sortEveryRow(order, [this, order] { sort(0, order); });
    emit sortOrderChanged();
    Base::SettingsWriter::setValue(sortOrderSettingsKey(), QString::number(order));
}

void MediaStackListFilter::holdSorting(bool hold)
{
    // Turned on again, the proxy sorts every row once; set as it is, it would sort them too.
    if (dynamicSortFilter() != hold)
        return;
    if (hold)
        setDynamicSortFilter(false);
    else
        sortEveryRow(sortOrder(), [this] { setDynamicSortFilter(true); });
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

void MediaStackListFilter::refilter()
{
    if (!placesKnown())
        placeEveryRow(sortOrder());
    // The proxy filters and sorts every row when next read; with the places known, its sort compares two numbers.
    invalidate();
}

void MediaStackListFilter::filterTimerTimeout()
{
    m_filterTimer.stop();
    setFilterRegularExpression(QRegularExpression(m_filterPattern, QRegularExpression::CaseInsensitiveOption));
}

bool MediaStackListFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    if (placesKnown())
        return m_places[static_cast<std::size_t>(left.row())] < m_places[static_cast<std::size_t>(right.row())];
    return precedes(left.row(), right.row(), sortOrder());
}

bool MediaStackListFilter::precedes(int leftRow, int rightRow, Qt::SortOrder sortOrder) const
{
    return precedes({keys(leftRow), leftRow}, {keys(rightRow), rightRow}, sortOrder);
}

bool MediaStackListFilter::precedes(KeyedRow left, KeyedRow right, Qt::SortOrder sortOrder) const
{
    const SortKeys* leftKeys = left.keys;
    const SortKeys* rightKeys = right.keys;
    const int leftRow = left.row;
    const int rightRow = right.row;
    if (!leftKeys || !rightKeys)
        return leftRow < rightRow;

    const bool descending = sortOrder == Qt::DescendingOrder;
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
    return descending ? rightRow < leftRow : leftRow < rightRow;
}

void MediaStackListFilter::sortEveryRow(Qt::SortOrder order, const std::function<void()>& sort)
{
    placeEveryRow(order);
    sort();
}

void MediaStackListFilter::placeEveryRow(Qt::SortOrder order)
{
    // The number that the mode compares, the title's rank in a sort by name, lies beside each row, where the sort finds
    // it without a look at the stack's keys, which it needs only for ties and the user's own order: following each
    // row's keys at every comparison took half of a sort of 100,000 stacks.
    // Packed in 24 bytes, against 40 as a row and an optional value: the sort moves each entry many times.
    struct Entry
    {
        const SortKeys* keys = nullptr;
        qint64 value = 0;
        int row = 0;
        bool valued = false;
        bool pinned = false;
    };
    const auto value = [mode = m_sortMode, this](const SortKeys& keys) -> std::optional<qint64> {
        switch (mode) {
        case StackSortModeNamespace::ByName:
            return m_titles.rank(*keys.titlePlace);
        case StackSortModeNamespace::ByDateAdded:
            return keys.dateAdded;
        case StackSortModeNamespace::ByItemCount:
            return keys.mediaCount;
        case StackSortModeNamespace::ByLastUpdate:
            return keys.lastUpdate;
        default:
            return std::nullopt;
        }
    };
    const int rowCount = sourceModel() ? sourceModel()->rowCount() : 0;
    std::vector<Entry> entries;
    entries.reserve(static_cast<std::size_t>(rowCount));
    for (int row = 0; row < rowCount; ++row) {
        const SortKeys* rowKeys = keys(row);
        const std::optional<qint64> rowValue = rowKeys ? value(*rowKeys) : std::nullopt;
        entries.push_back({.keys = rowKeys,
                           .value = rowValue.value_or(0),
                           .row = row,
                           .valued = rowValue.has_value(),
                           .pinned = rowKeys && rowKeys->pinned});
    }
    std::sort(entries.begin(), entries.end(), [&](const Entry& left, const Entry& right) {
        if (left.pinned == right.pinned && left.valued && right.valued && left.value != right.value)
            return left.value < right.value;
        return precedes({left.keys, left.row}, {right.keys, right.row}, order);
    });
    m_places.resize(entries.size());
    for (std::size_t place = 0; place < entries.size(); ++place)
        m_places[static_cast<std::size_t>(entries[place].row)] = static_cast<int>(place);
    m_placesOrder = order;
}

bool MediaStackListFilter::placesKnown() const
{
    return !m_places.empty() && m_placesOrder == sortOrder();
}

MediaStackListFilter::SortKeys* MediaStackListFilter::keys(int sourceRow) const
{
    if (sourceRow < 0)
        return nullptr;
    const auto row = static_cast<std::size_t>(sourceRow);
    if (m_rowKeys.size() <= row)
        m_rowKeys.resize(static_cast<std::size_t>(sourceModel()->rowCount()), nullptr);
    if (m_rowKeys.size() <= row)
        return nullptr;
    SortKeys*& found = m_rowKeys[row];
    if (!found) {
        const MediaStack* stack = MediaStackList::stackAt(sourceModel(), sourceRow);
        if (!stack)
            return nullptr;
        std::unique_ptr<SortKeys>& keys = m_keys[stack];
        if (!keys)
            keys = std::make_unique<SortKeys>(*stack, m_titles);
        found = keys.get();
    }
    return found;
}

const MediaStack* MediaStackListFilter::sourceStack(int sourceRow) const
{
    const SortKeys* found = keys(sourceRow);
    return found ? found->stack : nullptr;
}

void MediaStackListFilter::refreshUnannouncedKeys()
{
    // Only a sort that compares one reads it again: each read reaches the stack and its subscription.
    void (SortKeys::*read)(const MediaStack&) = nullptr;
    if (m_sortMode == StackSortModeNamespace::ByItemCount)
        read = &SortKeys::readMediaCount;
    else if (m_sortMode == StackSortModeNamespace::ByLastUpdate)
        read = &SortKeys::readLastUpdate;
    else
        return;
    // In the list's order, in which the stacks and their subscriptions were made: each read then reaches memory near
    // the last one's, which the order of the keys' map does not.
    const int rowCount = sourceModel() ? sourceModel()->rowCount() : 0;
    for (int row = 0; row < rowCount; ++row)
        if (SortKeys* rowKeys = keys(row))
            (rowKeys->*read)(*rowKeys->stack);
}

void MediaStackListFilter::forgetKeys()
{
    forgetRows();
    // The keys of 100,000 stacks took a tenth of a second to free at once.
    m_forgottenKeys.release(std::exchange(m_keys, {}));
}

void MediaStackListFilter::readKeysAgain(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    // In place: every row of the stack keeps finding them. A run changes its stack's row several times, and finding
    // every row's keys again after each would cost a walk of the list. The rows' places may change.
    m_places.clear();
    for (int row = std::max(topLeft.row(), 0); row <= bottomRight.row(); ++row) {
        const MediaStack* stack = MediaStackList::stackAt(sourceModel(), row);
        if (const auto found = m_keys.find(stack); found != m_keys.end())
            found->second->read(*stack);
    }
}

void MediaStackListFilter::forgetLeavingKeys(const QModelIndex&, int first, int last)
{
    // A stack may stand in more than one row: every row forgets where its keys are.
    forgetRows();
    for (int row = std::max(first, 0); row <= last; ++row)
        m_keys.erase(MediaStackList::stackAt(sourceModel(), row));
}

void MediaStackListFilter::forgetRows()
{
    m_rowKeys.clear();
    m_places.clear();
}

} // namespace SubscriptionDownloader::ViewModel
