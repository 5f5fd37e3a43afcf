#pragma once

#include "stream/HttpBase.h"

#include <corvane/tcp/TlsSession.h>

#include <boost/asio/ssl/stream.hpp>

namespace corvane::http::detail {

/// The source of an https URL: HTTP over TLS, verified against the URL's host whatever proxy lies between.
class HttpSStream final : public HttpBase
{
public:
    /// Throws boost::system::system_error when TLS cannot be set up.
    HttpSStream(const asio::any_io_executor& executor, StreamOptions options, const void* logTag);

    /// The version that a stream with these options speaks.
    static tcp::TlsVersion versionOf(const StreamOptions& options);

    bool isSecure() const override { return true; }
    void asyncHandshake(Resume resume) override;
    void asyncShutdown(Resume resume) override;
    void asyncSend(const MessageParts& parts, Resume resume) override;
    void asyncReceive(asio::mutable_buffer space, Resume resume) override;

private:
    asio::ssl::stream<Socket&> m_tls;
};

} // namespace corvane::http::detail
