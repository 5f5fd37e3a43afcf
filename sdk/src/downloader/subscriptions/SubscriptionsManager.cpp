#include "subscriptions/SubscriptionsManager.h"

#include "database/UnusableRow.h"
#include "subscriptions/SubscriptionImpl.h"

#include <corvane/downloader/Utils.h>

namespace corvane::dravelin {

SubscriptionsManager::SubscriptionsManager(const WeakContext& context, std::vector<DatabaseSubscriptionEntry> entries,
                                           DownloadSettingsEntries settings, MediaItemEntries mediaItems,
                                           const UnusableRows& unusable)
{
    if (context.expired())
        throw std::runtime_error("Cannot create SubscriptionsManager without application context");

    std::multimap<DatabaseId, std::string> heldItems(unusable.mediaItems.begin(), unusable.mediaItems.end());
    for (auto& entry : entries) {
        const DatabaseId id = entry.databaseId.value();
        const bool hasSettings = settings.contains(id);
        const auto subscription = fromStoredRow("Subscriptions", id, [&] {
            return SubscriptionImpl::fromDatabaseEntry(context, std::move(entry), settings[id]);
        });
        // The items of a subscription that is left out stay with it in the file.
        if (subscription) {
            if (!hasSettings && unusable.downloadSettings > 0) {
                coreLogger("SubscriptionsManager")
                    .warning("SubscriptionsManager: the settings of '%1%' can't be read; it waits until they are set",
                             subscription->name());
                subscription->markSettingsUnreadable();
            }
            for (auto& item : mediaItems[id])
                addItem(context, *subscription, std::move(item));
            for (auto [held, end] = heldItems.equal_range(id); held != end; ++held)
                subscription->holdUnusableItem(held->second);
            m_subscriptions.push_back(subscription);
        }
        // The next subscription's items reuse the memory.
        mediaItems.erase(id);
    }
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
