#pragma once

#include <corvane/downloader/Results.h>
#include <corvane/downloader/SearchResult.h>
#include <corvane/downloader/Subscription.h>

#include <chrono>
#include <functional>
#include <system_error>

// All of these run on a thread of the core, and must not wait for the thread that drives the application context.

namespace corvane::dravelin {

using LoadingCallback = std::function<void(ApplicationContextLoadingResult)>;
using AuthorisationCallback = std::function<void(AuthorisationResult)>;
using SearchCallback = std::function<void(std::vector<SearchResult>, std::error_code)>;
using SingleMediaCallback = std::function<void(SingleMediaReceivingResult, const MediaItemPtr&)>;
using WatermarkRemovingCallback = std::function<void(WatermarkRemovingResult, const MediaItemPtr&)>;
using MediaCallback = std::function<void(const MediaItemPtr&)>;
/// Asked, on the calling thread, before each record of an import with the number stored so far: false stops it.
using ImportProgress = std::function<bool(std::size_t stored)>;

/// The reports of one run of a subscription, in the order of their events. Each may be empty.
struct SubscriptionReceiverCallbacks
{
    /// Follows `Cooldown`: when the wait will end.
    std::function<void(std::chrono::steady_clock::time_point)> onLoadStartTime;
    /// The result is complete with `Finished`.
    std::function<void(const SubscriptionPtr&, subscriptiondownloader::SubscriptionLoadState,
                       SubscriptionReceivingResult)>
        onLoadStatus;
    /// An item, perhaps the avatar, has been saved and recorded.
    MediaCallback onMedia;
};

} // namespace corvane::dravelin
