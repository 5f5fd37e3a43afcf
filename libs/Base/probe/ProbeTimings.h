#pragma once

#include <chrono>

namespace Base {

/// How long the reachability probe waits.
struct ProbeTimings
{
    std::chrono::milliseconds pauseWhenReachable = std::chrono::seconds(60);
    std::chrono::milliseconds pauseWhenUnreachable = std::chrono::seconds(10);
    /// For each address of a host.
    std::chrono::milliseconds connectTimeout = std::chrono::seconds(4);
    /// For each of the handshake, the request and the response.
    std::chrono::milliseconds exchangeTimeout = std::chrono::seconds(8);
};

} // namespace Base
