#pragma once

#include "Inbox.h"
#include "PeerConnection.h"
#include "Proxies.h"
#include "ScriptedPeer.h"

#include <corvane/tcp/TcpErrors.h>

#include <boost/beast/http/error.hpp>

#include <string>
#include <vector>

namespace support {

/// One answer of an HTTP proxy to a CONNECT request, and what the one CONNECT handshake makes of it: no error where
/// the tunnel opens, otherwise the refusal that each client of the proxy turns into its own error.
struct TunnelAnswer
{
    const char* what;
    std::string answer;
    boost::system::error_code result;
    /// The result depends on bytes that come in one read with the head, and holds only where the answer comes whole.
    bool comesWhole = false;
};

/// Every kind of answer that decides whether a tunnel opens.
inline const std::vector<TunnelAnswer>& tunnelAnswers()
{
    using boost::beast::http::error;
    using corvane::tcp::error::make_http_error_code;
    static const std::vector<TunnelAnswer> answers = {
        {"established", "HTTP/1.1 200 Connection established\r\n\r\n", {}},
        {"with a field, in HTTP/1.0", "HTTP/1.0 200 Connection established\r\nProxy-agent: p/1.0\r\n\r\n", {}},
        {"lines ending in a bare LF", "HTTP/1.1 200 OK\nProxy-agent: p/1.0\n\n", {}},
        {"an empty body announced", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", {}},
        {"a body announced", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", error::unexpected_body},
        {"a chunked body", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", error::unexpected_body},
        {"a page after the head", "HTTP/1.1 200 OK\r\n\r\n<html>", error::unexpected_body, true},
        {"another success", "HTTP/1.1 204 No Content\r\n\r\n", make_http_error_code(204)},
        {"an unregistered success", "HTTP/1.1 209 Odd\r\n\r\n", make_http_error_code(209)},
        {"an interim answer", "HTTP/1.1 100 Continue\r\n\r\n", make_http_error_code(100)},
        {"a login wanted",
         "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"p\"\r\n"
         "Content-Length: 4\r\n\r\ndeny",
         make_http_error_code(407)},
        {"no way to the target", "HTTP/1.1 502 Bad Gateway\r\n\r\n", make_http_error_code(502)},
        {"status 000", "HTTP/1.1 000 None\r\n\r\n", error::bad_status},
        {"no HTTP", "SSH-2.0-OpenSSH_9.2\r\n\r\n", error::bad_version},
        {"a head too long", "HTTP/1.1 200 OK\r\nX: " + std::string(9000, 'x') + "\r\n\r\n", error::header_limit},
        {"a hang-up at once", "", error::end_of_stream},
        {"a hang-up within the head", "HTTP/1.1 200 OK\r\n", error::partial_message},
    };
    return answers;
}

/// The login that a client of the proxy below is given, and the request that it sends then for `authority`, such as
/// "one.test:443".
inline const ProxyLogin tunnelLogin{"user", "secret"};
inline std::string tunnelRequest(const std::string& authority)
{
    return "CONNECT " + authority + " HTTP/1.1\r\nHost: " + authority +
           "\r\nProxy-Connection: keep-alive\r\nProxy-Authorization: Basic dXNlcjpzZWNyZXQ=\r\n\r\n";
}

/// An HTTP proxy that reads a CONNECT request, hands it to `requests`, and gives `answer`. If the answer opens the
/// tunnel, it then passes the bytes between the client and `targetPort` on this machine; otherwise it hangs up.
template <class Requests>
ScriptedPeer::Script answeringTunnel(const TunnelAnswer& answer, std::uint16_t targetPort, Requests requests)
{
    return [answer, targetPort, requests](PeerConnection& connection) {
        requests(connection.readUntil("\r\n\r\n"));
        connection.write(answer.answer);
        if (!answer.result)
            connection.relayTo(targetPort);
    };
}

} // namespace support
