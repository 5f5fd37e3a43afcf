#pragma once

#include <Base/probe/ProbeTimings.h>
#include <Base/probe/ProxyFault.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace corvane::http {
class HttpApplicationContext;
}

namespace Base {

/// Checks again and again, on the HTTP context's executor, whether the internet can be reached. A check sends
/// a HEAD request to the first URL that it can connect to, through the user's proxy if one is enabled, and any
/// response will do. A failed request rotates the list. One thread owns the probe; any may ask `reachable` and
/// `proxyFault`. A change of the proxy starts a new check at once; while the proxy is pending, none is made.
class ReachabilityProbe
{
public:
    using Callback = std::function<void()>;

    /// Starts the first check. The callbacks run on the executor after a check: `onChanged` if its result is
    /// new, then `onUpdated`. One can still be running when the probe has been destroyed.
    ReachabilityProbe(const corvane::http::HttpApplicationContext& context, std::vector<std::string> urls,
                      Callback onChanged, Callback onUpdated, const ProbeTimings& timings = {});
    /// Ends the checks without waiting for them. The executor must still exist.
    ~ReachabilityProbe();

    ReachabilityProbe(const ReachabilityProbe&) = delete;
    ReachabilityProbe& operator=(const ReachabilityProbe&) = delete;

    /// The result of the last finished check; true before the first.
    bool reachable() const;
    /// Whether the last finished check failed at the proxy itself, and how. It is set before `reachable` changes, so
    /// that a callback reads both of one check.
    ProxyFault proxyFault() const;
    /// The proxy at fault then, as "address:port"; empty where none is.
    std::string faultyProxy() const;
    /// Whether the last finished check met a server whose certificate was refused for its dates, whatever its
    /// result: the service cannot be reached safely then, even where a plain address answers. Set as the above.
    bool clockLooksWrong() const;
    /// Abandons the running check, which reports nothing, and starts a new one.
    void checkNow();

private:
    class Loop;
    std::shared_ptr<Loop> m_loop;
    /// The connection settings' subscription.
    std::shared_ptr<void> m_proxyFollower;
};

} // namespace Base
