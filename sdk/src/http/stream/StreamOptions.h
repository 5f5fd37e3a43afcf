#pragma once

#include <corvane/http/context/HttpProxySettings.h>

#include <boost/beast/http/verb.hpp>
#include <boost/property_tree/ptree.hpp>

#include <optional>

namespace corvane::http {

/// Everything about one transfer, as text under dotted keys that are found in any case. A value that does not read as
/// the type asked for counts as absent.
using StreamOptions = boost::property_tree::iptree;

namespace option {

// The parts of the current URL, which only DownloadStream::setUrl() writes.
inline constexpr char scheme[] = "scheme";
/// An IPv6 literal stands here without brackets.
inline constexpr char host[] = "host";
/// The port, or the scheme when the URL has none.
inline constexpr char service[] = "service";
inline constexpr char target[] = "target";
inline constexpr char originalUrl[] = "original_url";

/// The number of a Beast verb.
inline constexpr char method[] = "method";
inline constexpr char version[] = "version";
inline constexpr char keepAlive[] = "keep_alive";
inline constexpr char content[] = "content";
/// One child for each extra request header.
inline constexpr char additional[] = "additional";
inline constexpr char maxRedirects[] = "max_redirects";
/// The number of the `AddressRule` that every address of the transfer keeps, its first and each redirect's.
inline constexpr char addressRule[] = "address_rule";
/// The number of an Asio TLS method: tlsv13 or tlsv12.
inline constexpr char sslMethod[] = "ssl.method";

inline constexpr char proxy[] = "proxy";
inline constexpr char proxyType[] = "proxy.type";
inline constexpr char proxyAddress[] = "proxy.address";
inline constexpr char proxyPort[] = "proxy.port";
inline constexpr char proxyUser[] = "proxy.user";
inline constexpr char proxyPassword[] = "proxy.password";

} // namespace option

/// GET unless the options name another.
boost::beast::http::verb methodOf(const StreamOptions& options);

/// Nothing for a direct connection.
std::optional<HttpProxySettings> proxyOf(const StreamOptions& options);

/// The port of the services "http" and "https", in any case; any other text unchanged.
std::string portOfService(const std::string& service);

} // namespace corvane::http
