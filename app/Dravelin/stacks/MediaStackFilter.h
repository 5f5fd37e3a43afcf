#pragma once

#include <Dravelin/stacks/MediaFilter.h>
#include <corvane/downloader/Subscription.h>

namespace Dravelin::ViewModel {

/// The filter of a subscription's stack, which remembers its sorting in the subscription's attributes.
class MediaStackFilter : public MediaFilter
{
public:
    /// Takes up the sorting that the subscription remembers. Without a subscription nothing is stored.
    void setSubscription(corvane::dravelin::SubscriptionPtr subscription);

protected:
    void saveSortMode() override;
    void saveSortOrder() override;
    int loadSortMode(int fallback) const override;
    int loadSortOrder(int fallback) const override;

private:
    int loadAttribute(const std::string& key, int fallback) const;
    void saveAttribute(const std::string& key, int value);

    corvane::dravelin::SubscriptionPtr m_subscription;
};

} // namespace Dravelin::ViewModel
