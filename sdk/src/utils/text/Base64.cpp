#include <corvane/utils/Base64.h>

namespace corvane::utils {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kByteBits = 8;
constexpr int kDigitBits = 6;
constexpr std::size_t kGroupLength = 4;

} // namespace

std::string base64Encode(std::string_view bytes)
{
    std::string text;
    unsigned bits = 0;
    int pending = 0;
    for (const unsigned char byte : bytes) {
        bits = bits << kByteBits | byte;
        for (pending += kByteBits; pending >= kDigitBits; pending -= kDigitBits)
            text += kAlphabet[(bits >> (pending - kDigitBits)) % kAlphabet.size()];
    }
    if (pending > 0)
        text += kAlphabet[(bits << (kDigitBits - pending)) % kAlphabet.size()];
    while (text.size() % kGroupLength != 0)
        text += '=';
    return text;
}

std::string base64Encode(const unsigned char* data, int length)
{
    return length > 0 ? base64Encode(std::string_view(reinterpret_cast<const char*>(data), length)) : "";
}

std::string base64Decode(std::string_view text)
{
    std::string bytes;
    unsigned bits = 0;
    int pending = 0;
    for (const char c : text) {
        const std::size_t digit = kAlphabet.find(c);
        if (digit == kAlphabet.npos)
            break;
        bits = bits << kDigitBits | static_cast<unsigned>(digit);
        pending += kDigitBits;
        if (pending >= kByteBits) {
            pending -= kByteBits;
            bytes += static_cast<char>(bits >> pending);
        }
    }
    return bytes;
}

} // namespace corvane::utils
