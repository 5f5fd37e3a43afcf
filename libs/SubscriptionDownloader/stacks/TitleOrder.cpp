#include <SubscriptionDownloader/stacks/TitleOrder.h>

#include <utility>

namespace SubscriptionDownloader::ViewModel {

TitleOrder::Place TitleOrder::add(QCollatorSortKey key)
{
    m_ranked = false;
    return m_titles.insert(Title{std::move(key)});
}

void TitleOrder::remove(Place place)
{
    // The others keep their order, and ranks that differ still do.
    m_titles.erase(place);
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
    const Title* previous = nullptr;
    for (const Title& title : m_titles) {
        if (previous && previous->key.compare(title.key) != 0)
            ++rank;
        title.rank = rank;
        previous = &title;
    }
    m_ranked = true;
}

} // namespace SubscriptionDownloader::ViewModel
