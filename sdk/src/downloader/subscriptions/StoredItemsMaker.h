#pragma once

#include "CoreSupport.h"
#include "database/DatabaseEntries.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace corvane::dravelin {

class SubscriptionImpl;

/// Makes the stored items of a loaded library's subscriptions on helper threads while their rows are still being
/// read, so that a large library's start waits for the read alone. The thread that reads hands it each row as it
/// comes; each subscription's items are made by one helper, in the order of their rows.
///
/// For the thread that reads; the helpers touch only the subscriptions and the rows that they are handed.
class StoredItemsMaker
{
public:
    StoredItemsMaker(WeakContext context, std::vector<std::shared_ptr<SubscriptionImpl>> subscriptions);
    /// Stops the helpers, dropping the rows that they have not taken yet.
    ~StoredItemsMaker();

    StoredItemsMaker(const StoredItemsMaker&) = delete;
    StoredItemsMaker& operator=(const StoredItemsMaker&) = delete;

    /// The row of an item of the subscription at `index` of those given. The row is copied.
    void add(std::size_t index, const DatabaseDownloadableMediaItemEntry& entry);
    /// Waits until every row handed over has been made into an item, and throws the first failure of a helper;
    /// the rows after it are then left out.
    void finish();

private:
    /// Rows on their way to a helper. Their texts travel together in one block: a helper that freed texts that the
    /// reading thread had allocated, one by one, would hold up that thread's next allocations, for as long as the
    /// reading takes again.
    struct Batch
    {
        /// Each row's subscription, and the row with its texts left empty.
        std::vector<std::pair<std::size_t, DatabaseDownloadableMediaItemEntry>> rows;
        /// The texts of the rows, in the order of the rows and of their fields.
        std::string texts;
        std::vector<std::size_t> textSizes;
    };

    /// One helper thread with the rows waiting for it.
    struct Helper
    {
        std::mutex mutex;
        std::condition_variable ready;
        std::deque<Batch> waiting;
        bool closed = false;
        /// Filled by the reading thread, and handed over once full.
        Batch filling;
        std::thread thread;
    };

    void handOver(Helper& helper);
    void run(Helper& helper);
    void make(Batch& batch) const;
    /// What the helpers do with the rows still waiting for them before they end.
    enum class Waiting
    {
        Make,
        Drop,
    };
    void stop(Waiting waiting);

    const WeakContext m_context;
    const std::vector<std::shared_ptr<SubscriptionImpl>> m_subscriptions;
    std::vector<std::unique_ptr<Helper>> m_helpers;
    std::mutex m_failureMutex;
    std::exception_ptr m_failure;
};

} // namespace corvane::dravelin
