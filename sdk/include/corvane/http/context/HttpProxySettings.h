#pragma once

#include <corvane/tcp/ProxyType.h>

#include <string>

namespace corvane::http {

/// The proxy that downloads go through. They go direct unless it is enabled and has an address. An enabled proxy
/// whose port `isUsablePort` refuses takes no connection: everything that would go through it fails with
/// `error::unusable_proxy`, and nothing goes around it. A `pending` proxy is one whose values are still to come (its
/// password, say, is still being read): a download waits for settings that complete it, and fails as above only if it
/// is handed such a proxy anyway, so give a pending proxy no usable port.
struct HttpProxySettings
{
    ProxyType type = ProxyType::Http;
    std::string address;
    /// A number or a service name.
    std::string port = "https";
    std::string user;
    /// Used only with a user.
    std::string password;
    bool enabled = true;
    bool pending = false;

    bool operator==(const HttpProxySettings&) const = default;
};

/// A number from 1 to 65535, or a service name. The resolver would take 99999 as 34463, and an empty port as 0.
bool isUsablePort(const std::string& port);

} // namespace corvane::http
