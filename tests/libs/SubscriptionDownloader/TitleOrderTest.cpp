#include <SubscriptionDownloader/stacks/TitleOrder.h>

#include <QCollator>

#include <gmock/gmock.h>

#include <random>
#include <vector>

namespace {

using SubscriptionDownloader::ViewModel::TitleOrder;

// Titles arrive and leave at random, several of each title at once; after each step the ranks of every two must order
// them as their collations do, equal ones alike.
TEST(TitleOrder, RanksEveryTwoTitlesAsTheirCollationsCompareThroughArrivalsAndRemovals)
{
    const QStringList titles{"bob", "Bob", "ann", "zed", "éva", "eva", "10", "9"};
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        std::mt19937 random(seed);
        TitleOrder order;
        std::vector<TitleOrder::Place> places;
        for (int step = 0; step < 300; ++step) {
            if (places.empty() || random() % 3 != 0) {
                places.push_back(order.add(QCollator::defaultSortKey(titles[int(random() % titles.size())])));
            } else {
                const auto leaving = places.begin() + random() % places.size();
                order.remove(*leaving);
                places.erase(leaving);
            }
            for (const TitleOrder::Place left : places)
                for (const TitleOrder::Place right : places) {
                    const int collated = TitleOrder::compare(left, right);
                    const qint64 ranked = order.rank(left) - order.rank(right);
                    ASSERT_EQ(collated < 0, ranked < 0) << "seed " << seed << ", step " << step;
                    ASSERT_EQ(collated == 0, ranked == 0) << "seed " << seed << ", step " << step;
                }
        }
    }
}

} // namespace
