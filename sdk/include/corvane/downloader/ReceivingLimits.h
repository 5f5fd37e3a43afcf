#pragma once

#include <corvane/downloader/Results.h>

namespace corvane::dravelin {

/// How deep the runs of a subscription go. An absent value is no limit.
struct ReceivingLimits
{
    /// `DepthLimitReached` or `Succeeded`, for a subscription that holds `mediaCount` items, of which the walk that
    /// asks has downloaded `receivedCount`.
    ContentReceivingResult check(std::uint64_t receivedCount, std::uint64_t mediaCount, bool ignoreDepthLimit) const;

    /// The number of media of one subscription at which a run stops.
    std::optional<std::uint64_t> baseDepthLimit;
    /// How much deeper each later run goes; without it, or with 0, they have no limit.
    std::optional<std::uint64_t> additionalDepthStep;
    /// Accepted, but not enforced.
    std::optional<std::uint64_t> dailyLimit;
};

/// The first of the depths base + step, base + 2 * step, … that lies above `eventsCount`. `step` must not be 0.
/// Throws `std::invalid_argument` if `eventsCount` is below the base.
std::uint64_t nextAdditionalDepthLimit(std::uint64_t baseDepthLimit, std::uint64_t step, std::uint64_t eventsCount);

} // namespace corvane::dravelin
