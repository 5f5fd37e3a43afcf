/*
 * Takes a plain copy of a subscription's data and checks that it is complete enough to use.
 */
#include <corvane/downloader/SubscriptionInfo.h>

#include <corvane/downloader/Subscription.h>

namespace corvane::dravelin {

SubscriptionInfo SubscriptionInfo::fromSubscription(const Subscription& subscription)
{
    return {.name = subscription.name(),
            .id = subscription.id(),
            .attributes = subscription.serializedAttributes(),
            .subscribedDate = subscription.subscribedDate(),
            .type = subscription.type(),
            .settings = subscription.settings()};
}

bool SubscriptionInfo::isValid() const
{
    // Music counts as identified only with an id, while a user or a hashtag is found by name
    // alone. An undefined type never passes.
    const bool identified = type == SubscriptionType::User || type == SubscriptionType::Hashtag ||
                            (type == SubscriptionType::Music && !id.empty());
    return identified && !name.empty() && validSettings(type, settings);
}

} // namespace corvane::dravelin
