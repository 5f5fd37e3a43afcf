#pragma once

#include <corvane/http/requests/HttpRequestPerform.h>

#include <memory>

namespace corvane {

class AsioContext;

namespace http {
class HttpApplicationContext;
}

/// Runs one request at a time with the cookies of the context's session emulator, and calls the handler on the default
/// pool of an `AsioContext`. Once that is stopped or gone, the handler runs on Asio's system executor instead.
class AsioHttpRequestPerform : public http::HttpRequestPerform
{
public:
    /// Null without an `asioContext`. `context` must outlive every call of `perform`.
    static std::shared_ptr<AsioHttpRequestPerform> create(const std::shared_ptr<AsioContext>& asioContext,
                                                          http::HttpApplicationContext& context,
                                                          bool interruptOnHeaders);

    /// The request's own cookies win over the session's, and one with an empty value keeps the session's back.
    void perform(const http::HttpSimpleRequest& request, http::ResponseHandler handler,
                 bool interruptOnHeaders) override;
    /// The same with the session of another context.
    void perform(const http::HttpApplicationContext& context, http::HttpSimpleRequest request,
                 http::ResponseHandler handler, bool interruptOnHeaders);
    void cancel() override;

protected:
    AsioHttpRequestPerform(const std::shared_ptr<AsioContext>& asioContext, http::HttpApplicationContext& context,
                           bool interruptOnHeaders);

private:
    const std::weak_ptr<AsioContext> m_asioContext;
    const std::shared_ptr<http::HttpRequestPerform> m_inner;
    const http::HttpApplicationContext& m_context;
};

} // namespace corvane
