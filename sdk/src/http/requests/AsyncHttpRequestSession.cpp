#include <corvane/http/requests/AsyncHttpRequestSession.h>

#include <corvane/http/context/AsyncContext.h>
#include <corvane/http/requests/HttpSessionEmulator.h>
#include <corvane/utils/MakeSharedHelper.h>

namespace corvane {

std::shared_ptr<AsyncHttpRequestSession>
AsyncHttpRequestSession::create(const std::shared_ptr<AsyncContext>& asyncContext,
                                std::shared_ptr<http::HttpSessionEmulator> emulator)
{
    return create(asyncContext, std::move(emulator), asyncContext->getHttpContext());
}

std::shared_ptr<AsyncHttpRequestSession>
AsyncHttpRequestSession::create(const std::shared_ptr<AsyncContext>& asyncContext,
                                std::shared_ptr<http::HttpSessionEmulator> emulator,
                                http::HttpApplicationContext& httpContext)
{
    auto onRedirect = [emulator](const std::string& url, const http::HttpHeaders& headers) {
        return !emulator || emulator->processRedirect(url, headers);
    };
    auto inner = AsyncHttpRequestPerform::create(asyncContext, httpContext, std::move(onRedirect));
    return std::make_shared<MakeSharedHelper<AsyncHttpRequestSession>>(std::move(inner), std::move(emulator));
}

AsyncHttpRequestSession::AsyncHttpRequestSession(std::shared_ptr<http::HttpRequestPerform> inner,
                                                 std::shared_ptr<http::HttpSessionEmulator> emulator)
    : m_inner(std::move(inner)), m_emulator(std::move(emulator))
{}

void AsyncHttpRequestSession::perform(const http::HttpSimpleRequest& request, http::ResponseHandler handler,
                                      bool interruptOnHeaders)
{
    http::HttpSimpleRequest withCookies = request;
    if (m_emulator)
        m_emulator->addRequestCookies(withCookies);

    auto storeThenAnswer = [emulator = m_emulator, handler = std::move(handler)](http::HttpSimpleResponse response) {
        if (emulator)
            emulator->storeResponseCookies(response);
        if (handler)
            handler(std::move(response));
    };
    m_inner->perform(withCookies, std::move(storeThenAnswer), interruptOnHeaders);
}

void AsyncHttpRequestSession::cancel()
{
    m_inner->cancel();
}

} // namespace corvane
