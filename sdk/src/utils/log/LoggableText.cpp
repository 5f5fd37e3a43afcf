#include <corvane/utils/LoggableText.h>

#include <corvane/utils/Encoding.h>

namespace corvane {

namespace {

constexpr char deleteCharacter = '\x7F';

bool isControl(char c)
{
    return static_cast<unsigned char>(c) < 0x20 || c == deleteCharacter;
}

std::string escaped(char c)
{
    switch (c) {
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    default: {
        constexpr std::string_view digits = "0123456789abcdef";
        const auto code = static_cast<unsigned char>(c);
        return std::string("\\x") + digits[code >> 4] + digits[code & 0xF];
    }
    }
}

} // namespace

std::string loggableText(std::string_view text, std::size_t maximum)
{
    std::size_t kept = std::min(text.size(), maximum);
    while (kept > 0 && kept < text.size() && isUtf8Continuation(text[kept]))
        --kept;

    std::string result;
    result.reserve(kept);
    for (const char c : text.substr(0, kept))
        result += isControl(c) ? escaped(c) : std::string(1, c);
    if (kept < text.size())
        result += "... (" + std::to_string(text.size() - kept) + " more bytes)";
    return result;
}

} // namespace corvane
