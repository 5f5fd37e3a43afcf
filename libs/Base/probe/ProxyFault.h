#pragma once

namespace Base {

/// Why a reachability check through the user's proxy failed at the proxy itself, rather than beyond it: then the
/// network may well be up, and the user mends it in the proxy settings.
enum class ProxyFault
{
    /// No proxy is used, or it did its part: whatever failed lay beyond it.
    None,
    /// Its name could not be looked up, or it refused or never took the connection.
    Unreachable,
    /// It took the connection and then broke off, answered in another protocol, or refused the tunnel for a reason
    /// of its own.
    HandshakeFailed,
    /// It refused the user's name or password, or wants one that is not set.
    RefusedLogin,
};

/// Every value, for the check that each has its row where the user is told of it. A new value goes here too.
inline constexpr ProxyFault proxyFaults[] = {ProxyFault::None, ProxyFault::Unreachable, ProxyFault::HandshakeFailed,
                                             ProxyFault::RefusedLogin};

} // namespace Base
