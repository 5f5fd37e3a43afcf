#include <corvane/http/requests/HttpRequestPerform.h>

#include <stdexcept>

namespace corvane::http {

void HttpRequestPerform::cancel()
{
    throw std::logic_error("HttpRequestPerform::cancel: Not implemented");
}

} // namespace corvane::http
