#pragma once

namespace Notification {

/// The library's channel in the log; see `Base::Logger`.
struct LogChannel
{
    static const char* name() { return "app_Ardeno"; }
};

} // namespace Notification
