#pragma once

#include <string>

namespace corvane::http {

class Url;

/// Which addresses a request may reach, its own and those that redirects send it to.
enum class AddressRule
{
    /// Any web address.
    Any,
    /// Only a host name over HTTPS on port 443, with no user name: for the addresses that a remote service hands out,
    /// which must not lead the program to a local service, to another port of a host, or to a host that the name
    /// before a "@" pretends to be.
    NamedHttpsOnly,
    /// Only the maker's download host, under the rule of `NamedHttpsOnly`: for the update package, which the program
    /// runs once it is unpacked, and whose address comes from a feed.
    MakerDownloadsOnly,
};

/// Why `url` breaks `rule`, for the log; empty if it keeps it.
std::string breachOf(AddressRule rule, const Url& url);

} // namespace corvane::http
