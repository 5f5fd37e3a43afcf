#pragma once

#include <cstdint>

namespace corvane::http {

/// The kinds of proxy, for the downloads' settings and the transports alike. The numbers are stored in the user's
/// settings.
enum class ProxyType : std::int32_t
{
    Http = 0,
    Socks4 = 1,
    Socks5 = 2,
};

} // namespace corvane::http
