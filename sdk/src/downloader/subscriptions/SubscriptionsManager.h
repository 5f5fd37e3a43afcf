#pragma once

#include "CoreSupport.h"
#include "database/DatabaseEntries.h"

#include <corvane/downloader/Subscription.h>

#include <functional>
#include <mutex>
#include <unordered_set>

namespace corvane::dravelin {

class SubscriptionImpl;

/// The list of subscriptions, in which two objects may stand for the same source. It writes no rows.
/// Any thread may call it.
class SubscriptionsManager
{
public:
    /// Reads the stored item rows into the consumer that it is given, in one pass, and returns the posts that the
    /// rows that cannot be used still tell.
    using ItemRowsReader = std::function<HeldItems(const MediaItemConsumer&)>;

    /// A row that cannot be used is logged and left out, with its items. A subscription without a settings row
    /// downloads its feed, as one from a library that had no such rows; but while some settings row cannot be read
    /// (`unusableSettings`), it may be that one's, and the subscription is marked as having unreadable settings. Items
    /// whose rows cannot be used are held, so that their posts are not filed again. The items are made while
    /// `readItems` reads them, on helper threads.
    SubscriptionsManager(const WeakContext& context, std::vector<DatabaseSubscriptionEntry> entries,
                         DownloadSettingsEntries settings, std::size_t unusableSettings,
                         const ItemRowsReader& readItems);

    std::vector<SubscriptionPtr> subscriptions() const;
    /// Appends the subscription unless it is listed.
    void update(const SubscriptionPtr& subscription);
    /// Appends subscriptions that have just been made, and so cannot be listed yet, without looking for them.
    void add(const std::vector<SubscriptionPtr>& made);
    /// Takes out every subscription for which `removed` holds, in one pass however many go, and returns how many.
    std::size_t removeWhere(const std::function<bool(const SubscriptionPtr&)>& removed);

private:
    void log(const char* action, const Subscription& subscription) const;

    mutable std::mutex m_mutex;
    std::vector<SubscriptionPtr> m_subscriptions;
    /// The same, to look one up: each run of an Update All of 100,000 subscriptions asks for its own.
    std::unordered_set<const Subscription*> m_listed;
};

} // namespace corvane::dravelin
