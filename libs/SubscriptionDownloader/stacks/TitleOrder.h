#pragma once

#include <QCollatorSortKey>

#include <memory_resource>
#include <set>

namespace SubscriptionDownloader::ViewModel {

/// The order of many titles by their collation, kept as titles arrive, change and leave, so that a sort of them by
/// title compares two numbers and not two collations: in a sort of 100,000 titles the collations took most of the
/// time, each comparison reaching two keys far apart in memory. One thread only.
class TitleOrder
{
    struct Title
    {
        QCollatorSortKey key;
        /// Known while the order has not changed since the titles were last ranked.
        mutable qint64 rank = 0;
        /// Whether the title before it collates alike, kept as titles come and go: a comparison of each two
        /// neighbours in a walk of them all would reach every key's memory.
        mutable bool likeTheOneBefore = false;
    };

    struct Collated
    {
        bool operator()(const Title& left, const Title& right) const { return left.key.compare(right.key) < 0; }
    };

    using Titles = std::pmr::multiset<Title, Collated>;

public:
    /// Where a title stands, valid until it is removed.
    using Place = Titles::const_iterator;

    Place add(QCollatorSortKey key);
    void remove(Place place);

    /// Smaller for a title that goes before another, equal for titles that collate alike. After a title has arrived
    /// or changed, the first call ranks every title again.
    qint64 rank(Place place) const;

    /// How the titles at two places collate: less than, equal to or greater than 0.
    static int compare(Place left, Place right) { return left->key.compare(right->key); }

private:
    void rankEveryTitle() const;

    /// The titles' nodes lie together, and not among whatever else was made while the list arrived: a walk of 100,000
    /// in order otherwise waited on memory for most of its time.
    std::pmr::unsynchronized_pool_resource m_nodes;
    Titles m_titles{&m_nodes};
    mutable bool m_ranked = false;
};

} // namespace SubscriptionDownloader::ViewModel
