#include <corvane/http/context/HttpProxySettings.h>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace corvane::http {

bool isUsablePort(const std::string& port)
{
    if (port.empty())
        return false;
    // A service name, such as "http", starts with a letter; the resolver knows it or fails.
    if (std::isalpha(static_cast<unsigned char>(port.front())))
        return std::ranges::all_of(port,
                                   [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; });

    constexpr unsigned maxPort = 65535;
    unsigned number = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
    return error == std::errc{} && end == port.data() + port.size() && number >= 1 && number <= maxPort;
}

} // namespace corvane::http
