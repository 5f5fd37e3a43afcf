#pragma once

#include <string>
#include <string_view>

namespace corvane::tcp {

/// An application protocol agreed on in a TLS handshake. The values also serve as the bits of a set of protocols.
enum AlpnProtocol : int
{
    AlpnNone = 0,
    AlpnHttp11 = 1,
    AlpnHttp2 = 2,
};

/// The list, in wire form, that offers a set of protocols.
std::string makeAlpnList(int protocols);

/// The protocol that a server chose by `name`; AlpnNone for a name that is never offered.
AlpnProtocol parseAlpnProtocol(std::string_view name);

} // namespace corvane::tcp
