#pragma once

namespace SoftwareUpdate {

/// The library's channel in the log; see `Base::Logger`.
struct SoftwareUpdateChannel
{
    static const char* name() { return "SoftwareUpdate"; }
};

} // namespace SoftwareUpdate
