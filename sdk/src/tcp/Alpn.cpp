#include <corvane/tcp/Alpn.h>

#include <utility>

namespace corvane::tcp {

namespace {

constexpr std::pair<AlpnProtocol, std::string_view> protocolNames[] = {{AlpnHttp11, "http/1.1"}, {AlpnHttp2, "h2"}};

} // namespace

std::string makeAlpnList(int protocols)
{
    std::string list;
    for (const auto& [protocol, name] : protocolNames) {
        if (protocols & protocol) {
            list += static_cast<char>(name.size());
            list += name;
        }
    }
    return list;
}

AlpnProtocol parseAlpnProtocol(std::string_view name)
{
    for (const auto& [protocol, protocolName] : protocolNames) {
        if (name == protocolName)
            return protocol;
    }
    return AlpnNone;
}

} // namespace corvane::tcp
