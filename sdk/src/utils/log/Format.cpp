#include <corvane/utils/Format.h>

#include <boost/exception/diagnostic_information.hpp>
#include <boost/format.hpp>

#include <sstream>

namespace corvane::detail {

std::string format(const char* pattern, Printables arguments)
{
    boost::format formatter(pattern, std::locale::classic());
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
