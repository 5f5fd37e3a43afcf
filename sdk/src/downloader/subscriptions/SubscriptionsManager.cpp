#include "subscriptions/SubscriptionsManager.h"

#include "database/UnusableRow.h"
#include "subscriptions/SubscriptionImpl.h"

#include <corvane/downloader/Utils.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace corvane::dravelin {
namespace {

/// Runs `work` for each index below `count`, once, on as many threads as there are cores up to `mostThreads`, the
/// calling one among them. The first exception from `work` is thrown here once all threads have ended; the indexes
/// not yet taken are then left out.
void forEachConcurrently(std::size_t count, const std::function<void(std::size_t)>& work)
{
    constexpr std::size_t mostThreads = 4;
    const std::size_t cores = std::max(std::thread::hardware_concurrency(), 1u);
    const std::size_t threads = std::min({count, cores, mostThreads});
    std::atomic<std::size_t> next = 0;
    std::mutex failureMutex;
    std::exception_ptr failure;
    const auto takeTurns = [&] {
        try {
            for (std::size_t index = next++; index < count; index = next++)
                work(index);
        } catch (...) {
            next = count;
            const std::lock_guard lock(failureMutex);
            if (!failure)
                failure = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> helpers;
        for (std::size_t helper = 1; helper < threads; ++helper)
            helpers.emplace_back(takeTurns);
        takeTurns();
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

SubscriptionsManager::SubscriptionsManager(const WeakContext& context, std::vector<DatabaseSubscriptionEntry> entries,
                                           DownloadSettingsEntries settings, MediaItemEntries mediaItems,
                                           const UnusableRows& unusable)
{
    if (context.expired())
        throw std::runtime_error("Cannot create SubscriptionsManager without application context");

    struct Listed
    {
        DatabaseId id;
        std::shared_ptr<SubscriptionImpl> subscription;
        std::vector<DatabaseDownloadableMediaItemEntry> items;
    };
    std::vector<Listed> listed;
    for (auto& entry : entries) {
        const DatabaseId id = entry.databaseId.value();
        const bool hasSettings = settings.contains(id);
        const auto subscription = fromStoredRow("Subscriptions", id, [&] {
            return SubscriptionImpl::fromDatabaseEntry(context, std::move(entry), settings[id]);
        });
        // A subscription takes its items from the map, and one that is left out leaves its own in the file.
        std::vector<DatabaseDownloadableMediaItemEntry> items;
        if (const auto found = mediaItems.find(id); found != mediaItems.end()) {
            items = std::move(found->second);
            mediaItems.erase(found);
        }
        if (!subscription)
            continue;
        if (!hasSettings && unusable.downloadSettings > 0) {
            coreLogger("SubscriptionsManager")
                .warning("SubscriptionsManager: the settings of '%1%' can't be read; it waits until they are set",
                         subscription->name());
            subscription->markSettingsUnreadable();
        }
        listed.push_back({id, subscription, std::move(items)});
        m_subscriptions.push_back(subscription);
    }

    const std::multimap<DatabaseId, std::string> heldItems(unusable.mediaItems.begin(), unusable.mediaItems.end());
    // Each subscription's items are made by one thread, in their stored order, and several subscriptions at once: a
    // large library's start waits for these, which read every item.
    forEachConcurrently(listed.size(), [&](std::size_t index) {
        auto& [id, made, items] = listed[index];
        SubscriptionImpl& subscription = *made;
        for (auto& item : items)
            addItem(context, subscription, std::move(item));
        // The entries' memory goes while the other subscriptions' items are still being made.
        std::vector<DatabaseDownloadableMediaItemEntry>().swap(items);
        for (auto [held, end] = heldItems.equal_range(id); held != end; ++held)
            subscription.holdUnusableItem(held->second);
    });
}

void SubscriptionsManager::addItem(const WeakContext& context, SubscriptionImpl& subscription,
                                   DatabaseDownloadableMediaItemEntry entry)
{
    const std::string mediaId = entry.id;
    if (const auto stored = DownloadableMediaItem::fromUsableEntry(context, std::move(entry)))
        subscription.updateMediaItem(stored, /*writeItem=*/false);
    else if (!mediaId.empty())
        subscription.holdUnusableItem(mediaId);
}

std::vector<SubscriptionPtr> SubscriptionsManager::subscriptions() const
{
    const std::lock_guard lock(m_mutex);
    return m_subscriptions;
}

void SubscriptionsManager::update(const SubscriptionPtr& subscription)
{
    const std::lock_guard lock(m_mutex);
    if (std::ranges::find(m_subscriptions, subscription) == m_subscriptions.end())
        m_subscriptions.push_back(subscription);
    else
        log("update", *subscription);
}

void SubscriptionsManager::add(const std::vector<SubscriptionPtr>& made)
{
    const std::lock_guard lock(m_mutex);
    m_subscriptions.insert(m_subscriptions.end(), made.begin(), made.end());
}

bool SubscriptionsManager::remove(const SubscriptionPtr& subscription)
{
    const std::lock_guard lock(m_mutex);
    if (std::erase(m_subscriptions, subscription) == 0)
        return false;

    log("remove", *subscription);
    return true;
}

void SubscriptionsManager::log(const char* action, const Subscription& subscription) const
{
    coreLogger("SubscriptionsManager")
        .info("%1%: %2% '%3%'", action, utils::subscriptionTypeText(subscription.type()), subscription.name());
}

} // namespace corvane::dravelin
