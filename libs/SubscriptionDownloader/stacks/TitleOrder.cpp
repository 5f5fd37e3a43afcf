#include <SubscriptionDownloader/stacks/TitleOrder.h>

#include <iterator>
#include <utility>

namespace SubscriptionDownloader::ViewModel {

TitleOrder::Place TitleOrder::add(QCollatorSortKey key)
{
    m_ranked = false;
    // After every title that collates alike, so the one after it collates after it.
    const Place place = m_titles.insert(Title{std::move(key)});
    place->likeTheOneBefore = place != m_titles.begin() && compare(std::prev(place), place) == 0;
    return place;
}

void TitleOrder::remove(Place place)
{
    // The others keep their order, and ranks that differ still do.
    if (const Place next = std::next(place); next != m_titles.end() && !place->likeTheOneBefore)
        next->likeTheOneBefore = false;
    m_titles.erase(place);
    // The pool keeps what its nodes took until it is told: after Remove All, megabytes of nothing.
    if (m_titles.empty())
        m_nodes.release();
}

qint64 TitleOrder::rank(Place place) const
{
    if (!m_ranked)
        rankEveryTitle();
    return place->rank;
}

void TitleOrder::rankEveryTitle() const
{
    qint64 rank = 0;
    for (const Title& title : m_titles) {
        if (!title.likeTheOneBefore)
            ++rank;
        title.rank = rank;
    }
    m_ranked = true;
}

} // namespace SubscriptionDownloader::ViewModel
