#pragma once

#include "stream/ResponseReader.h"
#include "stream/SourceStream.h"
#include "stream/StreamCoro.h"
#include "stream/StreamOptions.h"
#include <corvane/http/resolve/HostResolver.h>

#include <boost/asio/ip/tcp.hpp>

#include <array>

namespace corvane::http::detail {

/// One request over one TCP connection. It holds what the coroutines work on; they hold it while they run.
class HttpBase : public SourceStream, public std::enable_shared_from_this<HttpBase>
{
public:
    using Socket = asio::ip::tcp::socket;
    using MessageParts = std::array<asio::const_buffer, 2>;

    ~HttpBase() override;

    void asyncOpen(Completion completion) override;
    void asyncReadSome(asio::mutable_buffer buffer, ReadCompletion completion) override;
    void asyncClose(Completion completion) override;
    void close() override;
    bool isOpen() const override { return m_socket.is_open(); }
    const ResponseHeader* response() const override { return m_reader.header(); }
    bool hasAnswerBegun() const override { return m_reader.hasBegun(); }

    // The rest is for the coroutines.

    /// Connects the socket to the server, by way of the proxy that the options name.
    void asyncConnect(Completion completion);
    /// False when the peer is an HTTP proxy that takes the request itself, true when the connection ends at the server.
    bool isTransparent() const;
    /// Whether the connection goes through a proxy of any kind.
    bool hasProxy() const { return m_proxy.has_value(); }
    /// Whether close() was called.
    bool isAborted() const { return m_aborted; }

    virtual bool isSecure() const = 0;
    /// Starts and ends TLS. On a plain stream they succeed without doing anything.
    virtual void asyncHandshake(Resume resume) = 0;
    virtual void asyncShutdown(Resume resume) = 0;
    /// Sends all of `parts`, and receives some bytes, through TLS where there is one.
    virtual void asyncSend(const MessageParts& parts, Resume resume) = 0;
    virtual void asyncReceive(asio::mutable_buffer space, Resume resume) = 0;

    const StreamOptions& options() const { return m_options; }
    const std::string& host() const { return m_host; }
    const std::string& service() const { return m_service; }
    const void* logTag() const { return m_logTag; }
    Socket& socket() { return m_socket; }
    HostResolver& resolver() { return m_resolver; }
    ResponseReader& reader() { return m_reader; }

protected:
    HttpBase(const asio::any_io_executor& executor, StreamOptions options, const char* logClass, const void* logTag);

private:
    void shutdownSocket();

    const StreamOptions m_options;
    const std::string m_host;
    const std::string m_service;
    const std::optional<HttpProxySettings> m_proxy;
    const void* m_logTag;
    HttpLogger m_log;
    Socket m_socket;
    HostResolver m_resolver;
    ResponseReader m_reader;
    bool m_aborted = false;
};

} // namespace corvane::http::detail
