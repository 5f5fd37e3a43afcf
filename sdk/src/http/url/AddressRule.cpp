#include <corvane/http/url/AddressRule.h>

#include <corvane/Addresses.h>
#include <corvane/http/url/Url.h>
#include <corvane/utils/Ascii.h>

#include <algorithm>

namespace corvane::http {
namespace {

constexpr char httpsPort[] = "443";

/// An IPv4 or IPv6 literal, or a name that the resolver would read as an address: "127.1" and "2130706433" are
/// 127.0.0.1 to it. No top-level domain begins with a digit, so a last label that does is a number.
bool isAddressLiteral(const Url& url)
{
    const std::string host = url.bracketedHost();
    if (host.starts_with('['))
        return true;
    const std::string_view name = std::string_view(host).substr(0, host.find_last_not_of('.') + 1);
    const std::size_t dot = name.rfind('.');
    const std::string_view last = dot == std::string_view::npos ? name : name.substr(dot + 1);
    return !last.empty() && ascii::isDigit(last.front());
}

/// The host name without the trailing dot that names the same host, in lower case.
std::string plainHostOf(const Url& url)
{
    std::string host = ascii::toLower(url.bracketedHost());
    host.erase(host.find_last_not_of('.') + 1);
    return host;
}

/// A name that leads to this machine or to the local network whatever the name servers say: "localhost" and its
/// subdomains, multicast names, the home network's, and a name of one label, which the resolver completes with the
/// local search domains or takes from the hosts file.
bool isLocalName(const Url& url)
{
    const std::string host = plainHostOf(url);
    constexpr std::string_view localDomains[] = {"localhost", "local", "home.arpa", "internal"};
    return host.find('.') == std::string::npos || std::ranges::any_of(localDomains, [&](std::string_view domain) {
               return host == domain || host.ends_with("." + std::string(domain));
           });
}

/// "https://@host/" names an empty user, which is a user all the same.
bool hasUserinfo(const Url& url)
{
    const UriParts::Range host = url.parts().host;
    return url.parts().userinfo.length > 0 || (host.offset > 0 && url.text()[host.offset - 1] == '@');
}

} // namespace

std::string breachOf(AddressRule rule, const Url& url)
{
    if (rule == AddressRule::Any)
        return {};
    if (!url.parsed() || !ascii::equalsIgnoreCase(url.scheme(), "https"))
        return "it is not an HTTPS address";
    if (hasUserinfo(url))
        return "it carries a user name";
    if (isAddressLiteral(url))
        return "its host is an IP address";
    if (isLocalName(url))
        return "its host is a local name";
    if (const std::string port = url.port(); !port.empty() && port != httpsPort)
        return "its port is " + port + ", not " + httpsPort;
    if (rule == AddressRule::MakerDownloadsOnly && plainHostOf(url) != addresses::makerDownloadHost)
        return "its host is not " + std::string(addresses::makerDownloadHost);
    return {};
}

} // namespace corvane::http
