#pragma once

#include <corvane/http/requests/AsyncHttpRequestPerform.h>

namespace corvane {

namespace http {
class HttpSessionEmulator;
}

/// An `AsyncHttpRequestPerform` inside a cookie session: each request carries the emulator's cookies, and those of
/// its redirects and its response are stored before the handler runs. Without an emulator it adds nothing.
/// Requests may overlap, and outlive the session.
class AsyncHttpRequestSession : public http::HttpRequestPerform
{
public:
    static std::shared_ptr<AsyncHttpRequestSession> create(const std::shared_ptr<AsyncContext>& asyncContext,
                                                           std::shared_ptr<http::HttpSessionEmulator> emulator);
    /// Sends through `httpContext`, which must outlive the session.
    static std::shared_ptr<AsyncHttpRequestSession> create(const std::shared_ptr<AsyncContext>& asyncContext,
                                                           std::shared_ptr<http::HttpSessionEmulator> emulator,
                                                           http::HttpApplicationContext& httpContext);

    void perform(const http::HttpSimpleRequest& request, http::ResponseHandler handler,
                 bool interruptOnHeaders) override;
    void cancel() override;

protected:
    AsyncHttpRequestSession(std::shared_ptr<http::HttpRequestPerform> inner,
                            std::shared_ptr<http::HttpSessionEmulator> emulator);

private:
    const std::shared_ptr<http::HttpRequestPerform> m_inner;
    const std::shared_ptr<http::HttpSessionEmulator> m_emulator;
};

} // namespace corvane
