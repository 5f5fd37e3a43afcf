#include "stream/StreamOptions.h"

#include <corvane/utils/Ascii.h>

namespace corvane::http {

boost::beast::http::verb methodOf(const StreamOptions& options)
{
    using boost::beast::http::verb;
    return static_cast<verb>(options.get(option::method, static_cast<int>(verb::get)));
}

std::optional<HttpProxySettings> proxyOf(const StreamOptions& options)
{
    if (!options.get(option::proxy, false))
        return std::nullopt;
    return HttpProxySettings{
        .type = static_cast<ProxyType>(options.get(option::proxyType, static_cast<int>(ProxyType::Http))),
        .address = options.get(option::proxyAddress, "localhost"),
        .port = options.get(option::proxyPort, "http"),
        .user = options.get(option::proxyUser, ""),
        .password = options.get(option::proxyPassword, ""),
    };
}

std::string portOfService(const std::string& service)
{
    if (ascii::equalsIgnoreCase(service, "http"))
        return "80";
    if (ascii::equalsIgnoreCase(service, "https"))
        return "443";
    return service;
}

} // namespace corvane::http
