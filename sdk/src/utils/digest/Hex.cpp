/*
 * Writes bytes as upper-case hexadecimal digits, high half first, wraps 16 of them as an SQL blob
 * literal, and makes random UUID texts.
 */
#include <corvane/utils/Hex.h>

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

namespace corvane {

std::string toHex(std::span<const unsigned char> bytes)
{
    constexpr std::string_view digits = "0123456789ABCDEF";
    std::string text;
    text.reserve(2 * bytes.size());
    for (const unsigned char byte : bytes)
        text += {digits[byte >> 4], digits[byte & 0xF]};
    return text;
}

std::string toSqlBlobLiteral(const std::optional<std::array<unsigned char, 16>>& value)
{
    // An absent value becomes the bare word null, without quotes.
    return value ? "X'" + toHex(*value) + "'" : "null";
}

std::string generateUuidString()
{
    return to_string(boost::uuids::random_generator()());
}

} // namespace corvane
