#pragma once

namespace Feedback {

/// The library's channel in the log; see `Base::Logger`.
struct FeedbackChannel
{
    static const char* name() { return "Feedback"; }
};

} // namespace Feedback
