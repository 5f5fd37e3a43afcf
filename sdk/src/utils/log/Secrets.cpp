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

namespace {

bool isSchemeCharacter(char c)
{
    return ascii::isAlnum(c) || c == '+' || c == '-' || c == '.';
}

/// Where an address's host and the user part before it end: at its path, query or fragment, or where the text that
/// the address stands in goes on.
bool endsAuthority(char c)
{
    return ascii::isSpace(c) || std::string_view("/?#\\\"'<>`").find(c) != std::string_view::npos;
}

/// Replaces the user part of every address "scheme://user:password@host" by the mask: the user, the password, or a
/// token in its place.
std::string maskAddressUsers(std::string_view text)
{
    constexpr std::string_view schemeEnd = "://";
    std::string masked;
    masked.reserve(text.size());
    for (auto marker = text.find(schemeEnd); marker != std::string_view::npos; marker = text.find(schemeEnd)) {
        const std::size_t authority = marker + schemeEnd.size();
        masked += text.substr(0, authority);
        text.remove_prefix(authority);
        if (marker == 0 || !isSchemeCharacter(masked[masked.size() - schemeEnd.size() - 1]))
            continue;
        const std::string_view host = text.substr(0, std::ranges::find_if(text, endsAuthority) - text.begin());
        // A password may hold an '@' of its own, whereas a host holds none.
        if (const auto at = host.rfind('@'); at != std::string_view::npos && at > 0) {
            masked += secretMask;
            text.remove_prefix(at);
        }
    }
    return masked.append(text);
}

/// Replaces the value in every line "Name: value" of a secret header by the mask.
std::string maskSecretHeaders(std::string_view dump)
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

} // namespace

std::string maskSecrets(std::string_view dump)
{
    return maskAddressUsers(maskSecretHeaders(dump));
}

} // namespace corvane
