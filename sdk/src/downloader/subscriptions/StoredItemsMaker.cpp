/*
 * Turns rows of stored media items into items on up to three helper threads. The reading thread
 * fills one batch per helper without a lock and moves it into that helper's queue once it holds
 * 256 rows; the helper takes batches in their order of arrival. Calls to `add()` come first, then
 * `finish()`, which hands over the partly filled batches, joins the threads and rethrows the first
 * failure. Without `finish()`, the destructor drops what still waits.
 */
#include "subscriptions/StoredItemsMaker.h"

#include "database/UnusableRow.h"
#include "media/DownloadableMediaItem.h"
#include "subscriptions/SubscriptionImpl.h"

#include <boost/pfr/core.hpp>

#include <algorithm>
#include <utility>

namespace corvane::dravelin {
namespace {

using Entry = DatabaseDownloadableMediaItemEntry;

/// Together with the thread that reads.
constexpr unsigned mostThreads = 4;
/// Rows handed over at once: few enough hand-overs that their locks cost nothing beside the rows.
constexpr std::size_t batchRows = 256;

/// Calls `action` with each field of `entry` and the same field of `other`.
template <typename Action>
void forEachFieldPair(const Entry& entry, Entry& other, const Action& action)
{
    // The ties hold references, so what `action` writes lands in `other`. Fields are visited in
    // declaration order, by which `make()` matches the texts that `add()` packed.
    const auto from = boost::pfr::structure_tie(entry);
    const auto to = boost::pfr::structure_tie(other);
    [&]<std::size_t... Fields>(std::index_sequence<Fields...>)
    {
        (action(std::get<Fields>(from), std::get<Fields>(to)), ...);
    }
    (std::make_index_sequence<boost::pfr::tuple_size_v<Entry>>());
}

} // namespace

StoredItemsMaker::StoredItemsMaker(WeakContext context, std::vector<std::shared_ptr<SubscriptionImpl>> subscriptions)
    : m_context(std::move(context)), m_subscriptions(std::move(subscriptions))
{
    const unsigned cores = std::max(std::thread::hardware_concurrency(), 2u);
    // `hardware_concurrency()` may return 0, hence the floor of 2 above, which leaves one helper.
    // Eight cores and ten subscriptions give min(7, 3, 10) = 3 helpers. Without subscriptions
    // there are none, and `add()` has no valid index.
    const std::size_t helpers = std::min<std::size_t>({cores - 1, mostThreads - 1, m_subscriptions.size()});
    try {
        for (std::size_t index = 0; index < helpers; ++index) {
            // Held by pointer, so that the thread's reference to its helper stays valid while the
            // vector grows.
            m_helpers.push_back(std::make_unique<Helper>());
            Helper& helper = *m_helpers.back();
            helper.thread = std::thread([this, &helper] { run(helper); });
        }
    } catch (...) {
        // The destructor does not run for a constructor that throws, and destroying a thread that
        // is still joinable would end the process.
        stop(Waiting::Drop);
        throw;
    }
}

StoredItemsMaker::~StoredItemsMaker()
{
    stop(Waiting::Drop);
}

void StoredItemsMaker::add(std::size_t index, const Entry& entry)
{
    // The same helper for all the rows of one subscription keeps them in their order.
    Helper& helper = *m_helpers[index % m_helpers.size()];
    Batch& batch = helper.filling;
    Entry& copy = batch.rows.emplace_back(index, Entry()).second;
    forEachFieldPair(entry, copy, [&]<typename Field>(const Field& field, Field& copied) {
        // `make()` applies the same test, so both sides count the same texts.
        if constexpr (std::is_same_v<Field, std::string>) {
            batch.texts += field;
            batch.textSizes.push_back(field.size());
        } else {
            copied = field;
        }
    });
    if (batch.rows.size() == batchRows)
        handOver(helper);
}

void StoredItemsMaker::finish()
{
    for (const auto& helper : m_helpers)
        handOver(*helper);
    stop(Waiting::Make);
    if (m_failure)
        std::rethrow_exception(m_failure);
}

void StoredItemsMaker::handOver(Helper& helper)
{
    if (helper.filling.rows.empty())
        return;
    {
        const std::lock_guard lock(helper.mutex);
        helper.waiting.push_back(std::move(helper.filling));
    }
    helper.filling = {};
    helper.filling.rows.reserve(batchRows);
    helper.ready.notify_one();
}

void StoredItemsMaker::run(Helper& helper)
{
    for (;;) {
        Batch batch;
        {
            std::unique_lock lock(helper.mutex);
            // A closed helper still works off what is waiting and ends when its queue is empty;
            // `Waiting::Make` relies on this.
            helper.ready.wait(lock, [&] { return helper.closed || !helper.waiting.empty(); });
            if (helper.waiting.empty())
                return;
            batch = std::move(helper.waiting.front());
            helper.waiting.pop_front();
        }
        try {
            make(batch);
        } catch (...) {
            const std::lock_guard lock(m_failureMutex);
            if (!m_failure)
                m_failure = std::current_exception();
            return;
        }
    }
}

void StoredItemsMaker::make(Batch& batch) const
{
    // Texts "ab", "" and "cde" arrive as "abcde" with the sizes 2, 0 and 3, and are cut out at the
    // offsets 0, 2 and 2.
    std::size_t textStart = 0;
    auto textSize = batch.textSizes.begin();
    for (auto& [index, entry] : batch.rows) {
        forEachFieldPair(entry, entry, [&]<typename Field>(const Field&, Field& field) {
            if constexpr (std::is_same_v<Field, std::string>) {
                field.assign(batch.texts, textStart, *textSize);
                textStart += *textSize++;
            }
        });
        SubscriptionImpl& subscription = *m_subscriptions[index];
        // Copied first, as the entry is moved from before the id may be needed.
        const std::string mediaId = entry.id;
        if (const auto stored = DownloadableMediaItem::fromUsableEntry(m_context, std::move(entry)))
            subscription.updateMediaItem(stored, /*writeItem=*/false);
        else if (!mediaId.empty())
            subscription.holdUnusableItem(mediaId);
    }
}

void StoredItemsMaker::stop(Waiting waiting)
{
    for (const auto& helper : m_helpers) {
        {
            const std::lock_guard lock(helper->mutex);
            if (waiting == Waiting::Drop)
                helper->waiting.clear();
            helper->closed = true;
        }
        helper->ready.notify_one();
    }
    // Joined after all are closed, so that they finish side by side. A second call, as from the
    // destructor after `finish()`, finds nothing joinable.
    for (const auto& helper : m_helpers)
        if (helper->thread.joinable())
            helper->thread.join();
}

} // namespace corvane::dravelin
