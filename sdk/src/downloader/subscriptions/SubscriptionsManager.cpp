/*
 * Keeps the subscriptions in two containers under one mutex: a vector that holds their order and
 * shares ownership, and a set of raw addresses that tells quickly whether an object is listed. The
 * constructor fills both from stored rows and only then reads the item rows, since each item is
 * filed by the place of its subscription. Later changes touch both containers within one lock, so
 * that they agree.
 */
#include "subscriptions/SubscriptionsManager.h"

#include "database/UnusableRow.h"
#include "subscriptions/StoredItemsMaker.h"
#include "subscriptions/SubscriptionImpl.h"

#include <corvane/downloader/Utils.h>

#include <boost/uuid/uuid_hash.hpp>

#include <algorithm>
#include <unordered_map>

namespace corvane::dravelin {

SubscriptionsManager::SubscriptionsManager(const WeakContext& context, std::vector<DatabaseSubscriptionEntry> entries,
                                           DownloadSettingsEntries settings, std::size_t unusableSettings,
                                           const ItemRowsReader& readItems)
{
    if (context.expired())
        throw std::runtime_error("Cannot create SubscriptionsManager without application context");

    std::vector<std::shared_ptr<SubscriptionImpl>> listed;
    // Maps a database id to a place in `listed`, not in `entries`. With ids 5, 7 and 9, where 7 is
    // left out, 5 gives 0 and 9 gives 1.
    std::unordered_map<DatabaseId, std::size_t> indexes;
    for (auto& entry : entries) {
        const DatabaseId id = entry.databaseId.value();
        // Asked before `settings[id]` below, which adds a default entry for a missing id.
        const bool hasSettings = settings.contains(id);
        const auto subscription = fromStoredRow("Subscriptions", id, [&] {
            return SubscriptionImpl::fromDatabaseEntry(context, std::move(entry), settings[id]);
        });
        // One that is left out leaves its items in the file.
        if (!subscription)
            continue;
        // Nothing tells whose row is unreadable: with one such row and two subscriptions without
        // settings, both are marked.
        if (!hasSettings && unusableSettings > 0) {
            coreLogger("SubscriptionsManager")
                .warning("SubscriptionsManager: the settings of '%1%' can't be read; it waits until they are set",
                         subscription->name());
            subscription->markSettingsUnreadable();
        }
        indexes.emplace(id, listed.size());
        listed.push_back(subscription);
        m_subscriptions.push_back(subscription);
        m_listed.insert(subscription.get());
    }

    StoredItemsMaker maker(context, listed);
    const HeldItems held = readItems([&](const DatabaseDownloadableMediaItemEntry& entry) {
        if (!entry.subscriptionDatabaseId)
            return;
        // Items of a subscription that was left out find no index and are passed over.
        if (const auto found = indexes.find(*entry.subscriptionDatabaseId); found != indexes.end())
            maker.add(found->second, entry);
    });
    maker.finish();
    for (const auto& [subscription, mediaId] : held)
        if (const auto found = indexes.find(subscription); found != indexes.end())
            listed[found->second]->holdUnusableItem(mediaId);
}

std::vector<SubscriptionPtr> SubscriptionsManager::subscriptions() const
{
    // The copy is made under the lock, so a caller can walk it while the list changes.
    const std::lock_guard lock(m_mutex);
    return m_subscriptions;
}

void SubscriptionsManager::update(const SubscriptionPtr& subscription)
{
    const std::lock_guard lock(m_mutex);
    // Compares addresses, so a second object for the same source is appended too.
    if (m_listed.insert(subscription.get()).second)
        m_subscriptions.push_back(subscription);
    else
        log("update", *subscription);
}

void SubscriptionsManager::add(const std::vector<SubscriptionPtr>& made)
{
    const std::lock_guard lock(m_mutex);
    m_subscriptions.insert(m_subscriptions.end(), made.begin(), made.end());
    for (const SubscriptionPtr& subscription : made)
        m_listed.insert(subscription.get());
}

// `removed` runs with `m_mutex` held and must not call back into this manager, which would
// deadlock.
std::size_t SubscriptionsManager::removeWhere(const std::function<bool(const SubscriptionPtr&)>& removed)
{
    std::vector<SubscriptionPtr> taken;
    {
        const std::lock_guard lock(m_mutex);
        // Both parts stay intact and the kept ones in order: A, B, C, D without B and D becomes A,
        // C, then B, D.
        const auto kept = std::stable_partition(m_subscriptions.begin(), m_subscriptions.end(),
                                                [&](const SubscriptionPtr& listed) { return !removed(listed); });
        // `taken` keeps the objects alive until their addresses have left `m_listed` and the lock
        // is released.
        taken.assign(std::make_move_iterator(kept), std::make_move_iterator(m_subscriptions.end()));
        m_subscriptions.erase(kept, m_subscriptions.end());
        for (const SubscriptionPtr& subscription : taken)
            m_listed.erase(subscription.get());
    }
    // A line for each of a Remove All of 100,000 held the window's thread for a second, and made the log no clearer.
    if (taken.size() == 1)
        log("remove", *taken.front());
    else if (!taken.empty())
        coreLogger("SubscriptionsManager").info("remove: %1% subscriptions", taken.size());
    return taken.size();
}

void SubscriptionsManager::log(const char* action, const Subscription& subscription) const
{
    coreLogger("SubscriptionsManager")
        .info("%1%: %2% '%3%'", action, utils::subscriptionTypeText(subscription.type()), subscription.name());
}

} // namespace corvane::dravelin
