#include <corvane/runtime/ExceptionCapturingExecutor.h>

#include <corvane/utils/Logger.h>

#include <boost/exception/diagnostic_information.hpp>

namespace corvane::detail {

void reportTaskException(const ExceptionHandler* handler)
{
    Logger("async", "ExceptionCapturingExecutor")
        .error("exception at asynchronous task: %1%", boost::current_exception_diagnostic_information());
    if (handler)
        (*handler)(std::current_exception());
}

} // namespace corvane::detail
