#pragma once

#include <support/PeerConnection.h>

#include <chrono>
#include <future>
#include <optional>
#include <vector>

namespace support::site {

struct Request : PeerRequest
{
    /// The address that the request came from: a proxy's, if it came through one.
    std::string client;

    std::string host() const;
    /// The target without its query, percent-decoded.
    std::string path() const;
    /// A decoded value of the query, or an empty text.
    std::string parameter(const std::string& name) const;
    /// A cookie's value, or an empty text.
    std::string cookie(const std::string& name) const;
};

/// What happens to a connection after part of the body.
enum class Break
{
    Cut,
    Stall,
    /// Ends the connection as a server does that has nothing more to say: TLS goodbye, then FIN.
    Close,
    /// Sends the rest a byte at a time, `trickleGap` apart, for as long as the client listens.
    Trickle,
};

inline constexpr std::chrono::milliseconds trickleGap{20};

struct Response
{
    int status = 200;
    std::string body;
    std::string contentType = "text/html; charset=utf-8";
    /// Whole lines, such as "Location: /".
    std::vector<std::string> headers;
    std::chrono::milliseconds delay{0};
    /// Nothing is sent until this is ready, if it is valid: a test's own moment, while the site answers the rest.
    std::shared_future<void> heldUntil;
    /// Sends only this many bytes of the announced body, then does what `breakKind` says.
    std::optional<std::size_t> breakAfter;
    Break breakKind = Break::Cut;
    /// Sends the body as one chunk instead of with its length, so that a break leaves its size unknown.
    bool chunked = false;
    /// Sends the status line and the header a byte at a time, `trickleGap` apart.
    bool trickleHead = false;
};

Response redirectTo(const std::string& location);

/// `content`, or the part of it that the request's Range header asks for.
Response fileResponse(const Request& request, std::string content, std::string contentType);

/// Sends the response. False if the connection must end now.
bool send(PeerConnection& client, const Request& request, const Response& response);

} // namespace support::site
