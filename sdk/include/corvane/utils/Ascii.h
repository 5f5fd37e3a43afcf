#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

// Case, white space and numbers by the rules of ASCII, whatever locale the process has been given.

namespace corvane::ascii {

inline constexpr std::string_view whiteSpace = " \t\n\v\f\r";

constexpr bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

constexpr bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

constexpr char toLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool isAlpha(char c)
{
    return toLower(c) >= 'a' && toLower(c) <= 'z';
}

constexpr bool isAlnum(char c)
{
    return isAlpha(c) || isDigit(c);
}

std::string toLower(std::string_view text);
bool equalsIgnoreCase(std::string_view left, std::string_view right);
bool startsWithIgnoreCase(std::string_view text, std::string_view prefix);

/// The text without the given characters at either end.
std::string_view trim(std::string_view text, std::string_view characters = whiteSpace);

/// The text without the white space at its start.
std::string_view trimStart(std::string_view text);

/// The number that the whole text spells, if it fits the type. No "+" and no white space is accepted.
template <class Integer>
std::optional<Integer> parseInteger(std::string_view text, int base = 10)
{
    Integer value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, base);
    return error == std::errc() && stop == end ? std::optional(value) : std::nullopt;
}

} // namespace corvane::ascii
