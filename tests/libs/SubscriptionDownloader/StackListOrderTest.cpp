#include "BareStack.h"

#include <SubscriptionDownloader/stacks/MediaStackList.h>
#include <SubscriptionDownloader/stacks/MediaStackListFilter.h>
#include <SubscriptionDownloader/stacks/SerializingVisitor.h>

#include <QSettings>

#include <gmock/gmock.h>

#include <map>

namespace {

using namespace SubscriptionDownloader::ViewModel;
using SortMode = SubscriptionDownloader::StackSortModeNamespace::StackSortMode;

/// A subscription that counts how often its sort values are read.
class CountingSubscription : public corvane::subscriptiondownloader::Subscription
{
public:
    CountingSubscription(std::int64_t added, std::optional<std::int64_t> lastUpdate, std::uint64_t count)
        : m_added(added), m_lastUpdate(lastUpdate), m_count(count)
    {}

    std::string name() const override { return {}; }
    std::string id() const override { return {}; }
    std::string url() const override { return {}; }
    std::uint64_t downloadedMediaCount() const override { return ++reads, m_count; }
    std::int64_t subscribedDate() const override { return ++reads, m_added; }
    std::optional<std::int64_t> lastUpdateDate() const override { return ++reads, m_lastUpdate; }
    std::optional<bool> isPrivate() const override { return {}; }
    std::string attribute(const std::string& key) const override
    {
        ++reads;
        const auto found = m_attributes.find(key);
        return found == m_attributes.end() ? std::string() : found->second;
    }
    void setAttribute(const std::string& key, const std::string& value) override { m_attributes[key] = value; }

    mutable int reads = 0;

private:
    const std::int64_t m_added;
    const std::optional<std::int64_t> m_lastUpdate;
    const std::uint64_t m_count;
    std::map<std::string, std::string> m_attributes;
};

/// A stack with only what the list sorts it by. Without a subscription it is one that the core has not made yet.
class Stack : public test::BareStack
{
public:
    Stack(QString title, int visualIndex, std::shared_ptr<CountingSubscription> subscription)
        : BareStack(visualIndex, /*restored=*/true), m_title(std::move(title)), m_subscription(std::move(subscription))
    {}

    QString name(bool = false) const override { return m_title; }
    void rename(QString title)
    {
        m_title = std::move(title);
        emit titleChanged();
    }

    int reads() const { return m_subscription ? std::exchange(m_subscription->reads, 0) : 0; }

protected:
    std::shared_ptr<corvane::subscriptiondownloader::Subscription> subscription() const override
    {
        return m_subscription;
    }

private:
    QString m_title;
    const std::shared_ptr<CountingSubscription> m_subscription;
};

/// Hides the stacks whose titles begin with a chosen letter.
class Filter : public MediaStackListFilter
{
public:
    void hideTitlesFrom(QChar first)
    {
        m_hidden = first;
        refilter();
    }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex&) const override
    {
        const MediaStack* stack = sourceStack(sourceRow);
        return !stack || m_hidden.isNull() || !stack->title().startsWith(m_hidden);
    }

    QString sortModeSettingsKey() const override { return "Test/SortMode"; }
    QString sortOrderSettingsKey() const override { return "Test/SortOrder"; }

private:
    QChar m_hidden;
};

class List : public MediaStackList
{
public:
    List()
    {
        m_filter.setSourceModel(&listModel());
        m_filter.restoreSortSettings();
    }

    void add(const QList<QSharedPointer<Stack>>& added)
    {
        Base::NotifyList::Items items;
        for (const QSharedPointer<Stack>& stack : added) {
            items.append(stack);
            connect(stack.data(), &MediaStack::moveTriggered, this,
                    [this, moved = stack.data()](MediaStack::MoveDirection direction) { moveStack(moved, direction); });
        }
        stacks().append(items);
    }

    void removeAt(int row) { stacks().removeAt(row); }

    Filter& filter() { return m_filter; }
    QAbstractItemModel& model() { return listModel(); }

    std::string shownTitles() const
    {
        QStringList titles;
        for (const MediaStack* stack : visibleStacks())
            titles.append(stack->title());
        return titles.join(", ").toStdString();
    }

protected:
    const QAbstractItemModel* visibleStacksModel() const override { return &m_filter; }

private:
    Filter m_filter;
};

/// With each stack's own place, which tells apart two of one title.
QString titles(const QAbstractItemModel& shown)
{
    QStringList titles;
    for (int row = 0; row < shown.rowCount(); ++row) {
        const MediaStack* stack = MediaStackList::stackAt(&shown, row);
        titles.append(QString("%1 %2").arg(stack->title()).arg(stack->visualIndex()));
    }
    return titles.join(", ");
}

QSharedPointer<Stack> stack(const QString& title, int visualIndex, std::int64_t added,
                            std::optional<std::int64_t> lastUpdate = {}, std::uint64_t count = 0)
{
    return QSharedPointer<Stack>::create(title, visualIndex,
                                         std::make_shared<CountingSubscription>(added, lastUpdate, count));
}

/// Five stacks, of which one is pinned and one not made by the core yet.
void addFive(List& list)
{
    list.add({stack("bob", 2, 300, 50, 2), stack("ann", 0, 100, std::nullopt, 5), stack("dora", 4, 200, 90, 1),
              QSharedPointer<Stack>::create("zed", 3, nullptr), stack("carl", 1, 400, 70, 3)});
    MediaStackList::stackAt(&list.model(), 2)->setPinned(true, /*announceMove=*/false);
}

class StackListOrder : public testing::Test
{
protected:
    StackListOrder() { addFive(m_list); }

    List m_list;
};

TEST_F(StackListOrder, eachModeSortsPinnedStacksFirstInBothOrders)
{
    const struct
    {
        SortMode mode;
        Qt::SortOrder order;
        const char* titles;
    } cases[] = {
        {SortMode::ByDateAdded, Qt::AscendingOrder, "dora, ann, bob, carl, zed"},
        {SortMode::ByDateAdded, Qt::DescendingOrder, "dora, zed, carl, bob, ann"},
        {SortMode::ByName, Qt::AscendingOrder, "dora, ann, bob, carl, zed"},
        {SortMode::ByName, Qt::DescendingOrder, "dora, zed, carl, bob, ann"},
        {SortMode::ByItemCount, Qt::AscendingOrder, "dora, zed, bob, carl, ann"},
        {SortMode::ByLastUpdate, Qt::AscendingOrder, "dora, ann, zed, bob, carl"},
        {SortMode::ByLastUpdate, Qt::DescendingOrder, "dora, carl, bob, ann, zed"},
        {SortMode::UserDefined, Qt::AscendingOrder, "dora, ann, carl, bob, zed"},
        {SortMode::UserDefined, Qt::DescendingOrder, "dora, ann, carl, bob, zed"},
    };
    for (const auto& each : cases) {
        m_list.filter().setSortMode(each.mode);
        m_list.filter().setSortOrder(each.order);
        EXPECT_EQ(m_list.shownTitles(), each.titles) << "mode " << each.mode << ", order " << each.order;
    }
}

TEST_F(StackListOrder, movingAStackAnnouncesOnlyTheRowsWhosePlaceChanged)
{
    m_list.filter().setSortMode(SortMode::UserDefined);
    ASSERT_EQ(m_list.shownTitles(), "dora, ann, carl, bob, zed");
    int announced = 0;
    QObject::connect(
        &m_list.model(), &QAbstractItemModel::dataChanged, &m_list,
        [&](const QModelIndex& first, const QModelIndex& last) { announced += last.row() - first.row() + 1; });
    const auto announcedRows = [&] { return std::exchange(announced, 0); };

    MediaStackList::stackAt(&m_list.filter(), 4)->moveStack(MediaStack::Top);
    EXPECT_EQ(m_list.shownTitles(), "dora, zed, ann, carl, bob");
    EXPECT_EQ(announcedRows(), 1);

    m_list.swapVisualIndexes(4, 2); // bob above ann: bob, ann and carl change places
    EXPECT_EQ(m_list.shownTitles(), "dora, zed, bob, ann, carl");
    EXPECT_EQ(announcedRows(), 3);
    m_list.swapVisualIndexes(2, 4);
    EXPECT_EQ(m_list.shownTitles(), "dora, zed, ann, carl, bob");
    EXPECT_EQ(announcedRows(), 3);
}

// What a change of filter puts in order without comparing stacks again must be the order that a sort of the list as it
// stands gives: a filter made afresh over the same list says what that is, after each change of a row, of the rows or
// of the filter.
TEST(StackListSort, aChangeOfFilterShowsTheOrderThatASortOfTheListAsItStandsGives)
{
    for (const SortMode mode : {SortMode::ByDateAdded, SortMode::ByName, SortMode::ByItemCount, SortMode::ByLastUpdate,
                                SortMode::UserDefined})
        for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            List list;
            addFive(list);
            const auto stackAt = [&](int row) {
                return static_cast<Stack*>(MediaStackList::stackAt(&list.model(), row));
            };
            const std::pair<const char*, std::function<void()>> changes[] = {
                {"a pin", [&] { stackAt(0)->setPinned(true, /*announceMove=*/false); }},
                {"a new title", [&] { stackAt(1)->rename("abe"); }},
                {"a title that another has", [&] { stackAt(1)->rename("carl"); }},
                {"a new stack", [&] { list.add({stack("bea", 5, 250, 60, 4)}); }},
                {"an unpin", [&] { stackAt(2)->setPinned(false, /*announceMove=*/false); }},
                {"a removal", [&] { list.removeAt(3); }},
            };
            list.filter().setSortMode(mode);
            list.filter().setSortOrder(order);
            for (const auto& [change, make] : changes) {
                list.filter().hideTitlesFrom('b');
                make();
                list.filter().hideTitlesFrom({});
                Filter fresh;
                fresh.setSourceModel(&list.model());
                fresh.setSortMode(mode);
                fresh.sort(0, order);
                EXPECT_EQ(titles(list.filter()), titles(fresh))
                    << "after " << change << ", mode " << mode << ", order " << order;
            }
        }
}

TEST(StackListSort, readsEachStackOnceWhateverTheModeAndSize)
{
    for (const int count : {10, 1'000}) {
        List list;
        QList<QSharedPointer<Stack>> stacks;
        for (int number = 0; number < count; ++number)
            stacks.append(stack(QString("stack %1").arg(number * 7919 % count), number, number * 7919 % count,
                                number % 13, std::uint64_t(number % 17)));
        list.add(stacks);
        for (const SortMode mode : {SortMode::ByName, SortMode::ByItemCount, SortMode::ByLastUpdate,
                                    SortMode::UserDefined, SortMode::ByDateAdded}) {
            for (const QSharedPointer<Stack>& each : stacks)
                each->reads();
            list.filter().setSortMode(mode);
            list.filter().setSortOrder(list.filter().sortOrder() == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                                       : Qt::AscendingOrder);
            int most = 0;
            for (const QSharedPointer<Stack>& each : stacks)
                most = std::max(most, each->reads());
            // Once for each of its values, for each of the two sorts.
            EXPECT_LE(most, 2 * 6) << count << " stacks, mode " << mode;
        }
    }
}

} // namespace
