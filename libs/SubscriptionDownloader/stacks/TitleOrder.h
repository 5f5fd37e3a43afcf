#pragma once

#include <QCollatorSortKey>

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
    };

    struct Collated
    {
        bool operator()(const Title& left, const Title& right) const { return left.key.compare(right.key) < 0; }
    };

    using Titles = std::multiset<Title, Collated>;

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

    Titles m_titles;
    mutable bool m_ranked = false;
};

} // namespace SubscriptionDownloader::ViewModel
