#include <corvane/utils/Secrets.h>

#include <corvane/utils/Ascii.h>

#include <algorithm>
#include <array>

namespace corvane {

bool isSecretHeader(std::string_view name)
{
    static constexpr std::array secretNames = {"Cookie", "Set-Cookie", "Authorization", "Proxy-Authorization"};
    return std::ranges::any_of(secretNames, [&](const char* secret) { return ascii::equalsIgnoreCase(name, secret); });
}

std::string maskSecrets(std::string_view dump)
{
    std::string masked;
    masked.reserve(dump.size());
    // A dump may begin in the middle of a line, so the name is the word before a colon wherever it stands.
    for (auto colon = dump.find(':'); colon != std::string_view::npos; colon = dump.find(':')) {
        auto nameStart = colon;
        while (nameStart > 0 && (ascii::isAlnum(dump[nameStart - 1]) || dump[nameStart - 1] == '-'))
            --nameStart;
        const bool isScope = dump.substr(colon).starts_with("::");
        const bool secret = !isScope && isSecretHeader(dump.substr(nameStart, colon - nameStart));

        masked += dump.substr(0, colon + 1);
        dump.remove_prefix(colon + 1);
        if (secret) {
            masked.append(" ").append(secretMask);
            dump.remove_prefix(std::min(dump.find_first_of("\r\n"), dump.size()));
        }
    }
    return masked.append(dump);
}

} // namespace corvane
