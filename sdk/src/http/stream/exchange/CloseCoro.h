#pragma once

#include "stream/StreamCoro.h"

#include <boost/asio/steady_timer.hpp>

namespace corvane::http::detail {

/// Says goodbye to the peer, gives it a moment to do the same, and closes the socket.
class CloseCoro final : public StreamCoro
{
public:
    CloseCoro(HttpBase& stream, Completion completion);

private:
    void step(error_code ec) override;
    void limitWaiting();
    void shutdown(asio::socket_base::shutdown_type direction, const char* operation);
    void logUnreadBytes();
    void closeSocket();

    asio::steady_timer m_patience;
};

} // namespace corvane::http::detail
