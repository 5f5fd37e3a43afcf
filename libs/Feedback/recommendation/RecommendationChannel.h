#pragma once

namespace Recommendation {

/// The recommendation service's channel in the log; see `Base::Logger`.
struct RecommendationChannel
{
    static const char* name() { return "Recommendation"; }
};

} // namespace Recommendation
