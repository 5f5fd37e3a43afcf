#include "stream/HttpSStream.h"

#include <boost/asio/write.hpp>

namespace corvane::http::detail {

HttpSStream::HttpSStream(const asio::any_io_executor& executor, StreamOptions options, const void* logTag)
    : HttpBase(executor, std::move(options), "HttpSStream", logTag),
      m_tls(socket(), tcp::makeTlsSession(versionOf(this->options()), host()).release())
{}

tcp::TlsVersion HttpSStream::versionOf(const StreamOptions& options)
{
    const int method = options.get<int>(option::sslMethod, asio::ssl::context::tlsv13);
    return method == asio::ssl::context::tlsv12 ? tcp::TlsVersion::Tls12 : tcp::TlsVersion::Tls13;
}

void HttpSStream::asyncHandshake(Resume resume)
{
    m_tls.async_handshake(asio::ssl::stream_base::client, std::move(resume));
}

void HttpSStream::asyncShutdown(Resume resume)
{
    m_tls.async_shutdown(std::move(resume));
}

void HttpSStream::asyncSend(const MessageParts& parts, Resume resume)
{
    asio::async_write(m_tls, parts, std::move(resume));
}

void HttpSStream::asyncReceive(asio::mutable_buffer space, Resume resume)
{
    m_tls.async_read_some(space, std::move(resume));
}

} // namespace corvane::http::detail
