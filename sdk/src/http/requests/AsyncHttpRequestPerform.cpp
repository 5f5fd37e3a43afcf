#include <corvane/http/requests/AsyncHttpRequestPerform.h>

#include <corvane/http/context/AsyncContext.h>
#include <corvane/utils/MakeSharedHelper.h>
#include <corvane/utils/Secrets.h>

#include <iostream>
#include <sstream>

namespace corvane {

namespace {

constexpr std::size_t loggedBodySize = 1000;

void printDump(const std::string& start, const http::HttpHeaders& headers, const std::string& body)
{
    std::string headerLines;
    for (const auto& [name, value] : headers)
        headerLines += name + ": " + value + '\n';
    std::cout << start << maskSecrets(headerLines) << "CONTENT: " << truncateForLog(body) << '\n' << std::endl;
}

} // namespace

std::shared_ptr<AsyncHttpRequestPerform>
AsyncHttpRequestPerform::create(const std::shared_ptr<AsyncContext>& asyncContext,
                                http::RedirectHandler redirectHandler)
{
    return create(asyncContext, asyncContext->getHttpContext(), std::move(redirectHandler));
}

std::shared_ptr<AsyncHttpRequestPerform>
AsyncHttpRequestPerform::create(const std::shared_ptr<AsyncContext>& asyncContext,
                                http::HttpApplicationContext& httpContext, http::RedirectHandler redirectHandler)
{
    return std::make_shared<MakeSharedHelper<AsyncHttpRequestPerform>>(asyncContext, httpContext,
                                                                       std::move(redirectHandler));
}

AsyncHttpRequestPerform::AsyncHttpRequestPerform(const std::shared_ptr<AsyncContext>& asyncContext,
                                                 http::HttpApplicationContext& httpContext,
                                                 http::RedirectHandler redirectHandler)
    : m_asyncContext(asyncContext), m_httpContext(httpContext), m_redirectHandler(std::move(redirectHandler))
{}

void AsyncHttpRequestPerform::perform(const http::HttpSimpleRequest& request, http::ResponseHandler handler,
                                      bool interruptOnHeaders)
{
    // The async context's HTTP context goes with it, and nobody would hear the answer anyway.
    const auto asyncContext = m_asyncContext.lock();
    if (!asyncContext || asyncContext->isStopped())
        return;

    auto deliver = [weakContext = m_asyncContext, handler = std::move(handler)](http::HttpSimpleResponse response) {
        if (const auto context = weakContext.lock(); context && handler)
            context->post([handler, response = std::move(response)]() mutable { handler(std::move(response)); });
    };
    // A performer carries one request at a time, so each request has its own.
    const auto performer = m_httpContext.factory()->createRequestPerform(m_httpContext, m_redirectHandler, false);
    {
        const std::lock_guard lock(m_mutex);
        std::erase_if(m_running, [](const auto& running) { return running.expired(); });
        m_running.push_back(performer);
    }
    performer->perform(request, std::move(deliver), interruptOnHeaders);
}

void AsyncHttpRequestPerform::cancel()
{
    std::vector<std::shared_ptr<http::HttpRequestPerform>> running;
    {
        const std::lock_guard lock(m_mutex);
        for (const auto& performer : std::exchange(m_running, {}))
            if (auto alive = performer.lock())
                running.push_back(std::move(alive));
    }
    // Without the lock: a handler that runs at once may start the next request.
    for (const auto& performer : running)
        performer->cancel();
}

void AsyncHttpRequestPerform::dumpRequest(const http::HttpSimpleRequest& request)
{
    std::ostringstream start;
    start << "REQUEST: " << request.method << '\n' << request.url << '\n';
    for (const auto& [name, value] : request.cookies)
        start << "Cookie:" << name << "=***\n";
    printDump(start.str(), request.headers, request.body);
}

void AsyncHttpRequestPerform::dumpResponse(const http::HttpSimpleResponse& response)
{
    printDump("RESPONSE: (" + response.url + ")\nCODE: " + response.error.to_string() + '\n', response.headers,
              response.body);
}

std::string truncateForLog(const std::string& text)
{
    return text.substr(0, loggedBodySize);
}

} // namespace corvane
