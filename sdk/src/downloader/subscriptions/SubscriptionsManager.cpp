#include "subscriptions/SubscriptionsManager.h"

#include "database/UnusableRow.h"
#include "subscriptions/SubscriptionImpl.h"

#include <corvane/downloader/Utils.h>

namespace corvane::dravelin {

SubscriptionsManager::SubscriptionsManager(const WeakContext& context, std::vector<DatabaseSubscriptionEntry> entries,
                                           DownloadSettingsEntries settings, MediaItemEntries mediaItems)
{
    if (context.expired())
        throw std::runtime_error("Cannot create SubscriptionsManager without application context");

    for (auto& entry : entries) {
        const DatabaseId id = entry.databaseId.value();
        const auto subscription = fromStoredRow("Subscriptions", id, [&] {
            return SubscriptionImpl::fromDatabaseEntry(context, std::move(entry), settings[id]);
        });
        // The items of a subscription that is left out stay with it in the file.
        if (subscription) {
            for (auto& item : mediaItems[id]) {
                if (const auto stored = DownloadableMediaItem::fromUsableEntry(context, std::move(item)))
                    subscription->updateMediaItem(stored, /*writeItem=*/false);
            }
            m_subscriptions.push_back(subscription);
        }
        // The next subscription's items reuse the memory.
        mediaItems.erase(id);
    }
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
