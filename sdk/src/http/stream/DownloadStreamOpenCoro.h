#pragma once

#include "stream/DownloadStream.h"

#include <boost/asio/coroutine.hpp>

namespace corvane::http {

/// Opens hop after hop until a response is final, falling back once from TLS 1.3 to TLS 1.2 on the way.
class DownloadStream::OpenCoro : public std::enable_shared_from_this<OpenCoro>, boost::asio::coroutine
{
public:
    OpenCoro(std::shared_ptr<DownloadStream> stream, std::string url, detail::Completion completion);

    void start() { step({}); }

private:
    using error_code = boost::system::error_code;

    void step(error_code ec);
    detail::Completion resume();
    void openHop();
    bool fallBackToTls12(error_code ec);
    /// Whether to go on to another hop, whose URL and method it sets. A target that cannot be opened gives `ec`.
    bool resolveRedirect(const detail::ResponseHeader& response, error_code& ec);
    void fail(error_code ec);

    std::shared_ptr<DownloadStream> m_stream;
    std::string m_url;
    boost::beast::http::verb m_method;
    detail::Completion m_completion;
    std::uint64_t m_redirectsLeft;
};

} // namespace corvane::http
