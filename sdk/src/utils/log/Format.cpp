/*
 * Builds texts from patterns and printable values through Boost.Format, and joins or cuts values
 * without a pattern. format lets errors in a pattern through as exceptions, while the safe
 * versions turn them into a text that describes the problem. Both use the classic locale, so
 * numbers look the same whatever the global locale is.
 */
#include <corvane/utils/Format.h>

#include <corvane/utils/LoggableText.h>

#include <boost/exception/diagnostic_information.hpp>
#include <boost/format.hpp>

#include <climits>
#include <sstream>

namespace corvane::detail {

namespace {

/// The classic locale, made safe for several threads: `ctype::narrow`, which Boost.Format calls, fills a cache
/// without a lock the first time it meets a character.
const std::locale& sharedLocale()
{
    // The initialiser of a function static runs once, and other threads wait for it, so the cache
    // is filled before anyone gets the locale.
    static const std::locale& locale = []() -> const std::locale& {
        const auto& facet = std::use_facet<std::ctype<char>>(std::locale::classic());
        for (int code = 1; code <= UCHAR_MAX; ++code)
            facet.narrow(static_cast<char>(code), '\0');
        return std::locale::classic();
    }();
    return locale;
}

template <class Arguments>
std::string formatAll(const char* pattern, const Arguments& arguments)
{
    boost::format formatter(pattern, sharedLocale());
    // With all error bits set, too few or too many arguments throw as well as a malformed pattern.
    formatter.exceptions(boost::io::all_error_bits);
    for (const auto& argument : arguments)
        formatter % argument;
    return formatter.str();
}

template <class Arguments>
std::string safeFormatAll(const char* pattern, const Arguments& arguments)
{
    try {
        return formatAll(pattern, arguments);
    } catch (...) {
        // The pattern goes into the result, so a log line still shows which message failed.
        return std::string("Can't apply format: pattern: '") + pattern +
               "', error: " + boost::current_exception_diagnostic_information();
    }
}

} // namespace

std::string format(const char* pattern, Printables arguments)
{
    return formatAll(pattern, arguments);
}

std::string safeFormat(const char* pattern, Printables arguments)
{
    return safeFormatAll(pattern, arguments);
}

std::string safeFormatTexts(const char* pattern, const std::vector<std::string>& arguments)
{
    return safeFormatAll(pattern, arguments);
}

std::vector<std::string> cutTexts(Printables values, std::size_t maximum)
{
    std::vector<std::string> texts;
    texts.reserve(values.size());
    for (const Printable& value : values)
        texts.push_back(cutText(concatenate({value}), maximum));
    return texts;
}

std::string concatenate(Printables values)
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    for (const Printable& value : values)
        stream << value;
    return std::move(stream).str();
}

} // namespace corvane::detail
