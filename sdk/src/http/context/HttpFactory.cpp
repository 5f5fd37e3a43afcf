/*
 * Passes its arguments on to `makeRequestPerformImpl`, so that code holding a factory gets a
 * request performer without naming the implementation behind it.
 */
#include <corvane/http/context/HttpFactory.h>

#include <corvane/http/requests/HttpRequestPerformImpl.h>

namespace corvane::http {

std::shared_ptr<HttpRequestPerform> HttpFactory::createRequestPerform(HttpApplicationContext& context,
                                                                      const RedirectHandler& redirectHandler,
                                                                      bool interruptOnHeaders) const
{
    return makeRequestPerformImpl(context, redirectHandler, interruptOnHeaders);
}

} // namespace corvane::http
