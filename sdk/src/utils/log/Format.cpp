#include <corvane/utils/Format.h>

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
    static const std::locale& locale = []() -> const std::locale& {
        const auto& facet = std::use_facet<std::ctype<char>>(std::locale::classic());
        for (int code = 1; code <= UCHAR_MAX; ++code)
            facet.narrow(static_cast<char>(code), '\0');
        return std::locale::classic();
    }();
    return locale;
}

} // namespace

std::string format(const char* pattern, Printables arguments)
{
    boost::format formatter(pattern, sharedLocale());
    formatter.exceptions(boost::io::all_error_bits);
    for (const Printable& argument : arguments)
        formatter % argument;
    return formatter.str();
}

std::string safeFormat(const char* pattern, Printables arguments)
{
    try {
        return format(pattern, arguments);
    } catch (...) {
        return std::string("Can't apply format: pattern: '") + pattern +
               "', error: " + boost::current_exception_diagnostic_information();
    }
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
