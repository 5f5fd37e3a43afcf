#include <corvane/http/requests/AsioHttpRequestPerform.h>

#include <corvane/http/context/HttpApplicationContext.h>
#include <corvane/http/requests/HttpSessionEmulator.h>
#include <corvane/runtime/AsioContext.h>
#include <corvane/utils/MakeSharedHelper.h>

#include <boost/asio/post.hpp>
#include <boost/asio/system_executor.hpp>

namespace corvane {

namespace {

http::HttpCookies overlay(http::HttpCookies stored, const http::HttpCookies& own)
{
    for (const auto& [name, value] : own) {
        if (value.empty())
            stored.erase(name);
        else
            stored[name] = value;
    }
    return stored;
}

/// The guard keeps the pool from stopping between its lookup and a post to it.
std::optional<boost::asio::executor_work_guard<AsioContext::Executor>> holdDefaultPool(AsioContext* asioContext)
{
    if (!asioContext)
        return std::nullopt;
    try {
        return asioContext->makeWorkGuard();
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

void deliver(const std::weak_ptr<AsioContext>& weakContext, std::function<void()> task)
{
    const auto asioContext = weakContext.lock();
    if (const auto pool = holdDefaultPool(asioContext.get()))
        boost::asio::post(pool->get_executor(), std::move(task));
    else
        boost::asio::post(boost::asio::system_executor(), std::move(task));
}

} // namespace

std::shared_ptr<AsioHttpRequestPerform> AsioHttpRequestPerform::create(const std::shared_ptr<AsioContext>& asioContext,
                                                                       http::HttpApplicationContext& context,
                                                                       bool interruptOnHeaders)
{
    if (!asioContext)
        return nullptr;
    return std::make_shared<MakeSharedHelper<AsioHttpRequestPerform>>(asioContext, context, interruptOnHeaders);
}

AsioHttpRequestPerform::AsioHttpRequestPerform(const std::shared_ptr<AsioContext>& asioContext,
                                               http::HttpApplicationContext& context, bool interruptOnHeaders)
    : m_asioContext(asioContext),
      m_inner(context.factory()->createRequestPerform(context, {}, interruptOnHeaders)),
      m_context(context)
{}

void AsioHttpRequestPerform::perform(const http::HttpSimpleRequest& request, http::ResponseHandler handler,
                                     bool interruptOnHeaders)
{
    perform(m_context, request, std::move(handler), interruptOnHeaders);
}

void AsioHttpRequestPerform::perform(const http::HttpApplicationContext& context, http::HttpSimpleRequest request,
                                     http::ResponseHandler handler, bool interruptOnHeaders)
{
    const auto emulator = context.sessionEmulator();
    if (emulator)
        request.cookies = overlay(emulator->requestCookies(request.url), request.cookies);

    auto storeThenDeliver = [emulator, asioContext = m_asioContext,
                             handler = std::move(handler)](http::HttpSimpleResponse response) {
        if (emulator)
            emulator->storeResponseCookies(response);
        if (handler)
            deliver(asioContext, [handler, response = std::move(response)]() mutable { handler(std::move(response)); });
    };
    m_inner->perform(request, std::move(storeThenDeliver), interruptOnHeaders);
}

void AsioHttpRequestPerform::cancel()
{
    m_inner->cancel();
}

} // namespace corvane
