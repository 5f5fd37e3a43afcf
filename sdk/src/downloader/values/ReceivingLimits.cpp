/*
 * Decides whether a walk over media stops at a depth limit: first at the base, then at each
 * further step above it.
 */
#include <corvane/downloader/ReceivingLimits.h>

namespace corvane::dravelin {

ContentReceivingResult ReceivingLimits::check(std::uint64_t receivedCount, std::uint64_t mediaCount,
                                              bool ignoreDepthLimit) const
{
    if (!baseDepthLimit || ignoreDepthLimit || mediaCount < *baseDepthLimit)
        return ContentReceivingResult::Succeeded;

    // Also covers a walk that is beyond the base because the limits were set while it ran.
    const std::uint64_t countAtStart = mediaCount - receivedCount;
    // The walk began below the base and has now reached it.
    if (countAtStart < *baseDepthLimit)
        return ContentReceivingResult::DepthLimitReached;

    // No step, or a step of 0, means no stop past the base, and 0 must not reach the division
    // below.
    const std::uint64_t step = additionalDepthStep.value_or(0);
    const bool reached = step != 0 && mediaCount >= nextAdditionalDepthLimit(*baseDepthLimit, step, countAtStart);
    return reached ? ContentReceivingResult::DepthLimitReached : ContentReceivingResult::Succeeded;
}

std::uint64_t nextAdditionalDepthLimit(std::uint64_t baseDepthLimit, std::uint64_t step, std::uint64_t eventsCount)
{
    if (eventsCount < baseDepthLimit)
        throw std::invalid_argument("Cannot call nextAdditionalDepthLimit with eventsCount < baseDepthLimit");
    // With base 100 and step 50, a start at 120 gives 150, and a start at 150 gives 200.
    return baseDepthLimit + step * ((eventsCount - baseDepthLimit) / step + 1);
}

} // namespace corvane::dravelin
