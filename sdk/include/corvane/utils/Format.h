#pragma once

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace corvane {

namespace detail {

/// Refers to any value that has a `<<`, so that the formatter is compiled once and not at every call.
class Printable
{
public:
    template <class T>
    explicit Printable(const T& value)
        : m_value(&value),
          m_print([](std::ostream& stream, const void* erased) { stream << *static_cast<const T*>(erased); })
    {}

    friend std::ostream& operator<<(std::ostream& stream, const Printable& printable)
    {
        printable.m_print(stream, printable.m_value);
        return stream;
    }

private:
    const void* m_value;
    void (*m_print)(std::ostream&, const void*);
};

using Printables = std::initializer_list<Printable>;

std::string format(const char* pattern, Printables arguments);
std::string safeFormat(const char* pattern, Printables arguments);
std::string concatenate(Printables values);

/// Each value printed and cut at `maximum` bytes, on a character boundary, for a log record.
std::vector<std::string> cutTexts(Printables values, std::size_t maximum);
std::string safeFormatTexts(const char* pattern, const std::vector<std::string>& arguments);

} // namespace detail

/// Fills the placeholders `%1%`, `%2%`, … of a Boost.Format pattern.
/// Throws when the pattern is malformed or does not fit the number of arguments.
template <class... Args>
std::string format(const char* pattern, const Args&... args)
{
    return detail::format(pattern, {detail::Printable(args)...});
}

/// Like `format`, for error paths and destructors: a failure becomes a text that quotes the pattern.
template <class... Args>
std::string safeFormat(const char* pattern, const Args&... args)
{
    return detail::safeFormat(pattern, {detail::Printable(args)...});
}

} // namespace corvane
