#pragma once

#include <corvane/http/context/HttpConnectionSettings.h>
#include <corvane/http/context/HttpHeaders.h>
#include <corvane/http/downloader/HttpDownloaderImpl.h>
#include <corvane/http/output/StringOutputStream.h>
#include <corvane/http/stream/StatusCategory.h>

#include <support/ScriptedPeer.h>

#include <boost/asio/io_context.hpp>

namespace asio = boost::asio;
namespace errc = boost::system::errc;
using boost::system::error_code;
using corvane::http::makeStatusError;
using Event = corvane::http::HttpDownloaderEvent;
using ParseError = boost::beast::http::error;

/// The result of a download that brought its whole body.
inline const error_code complete = asio::error::eof;

/// One download and what it has reported. Change the public members, then run().
class Download
{
public:
    explicit Download(std::string url) : m_url(std::move(url)) {}

    /// Made on first use, from the members as they are then.
    corvane::http::HttpDownloaderImpl& downloader();

    /// Runs until no work is left, and gives the code of Finish, which must have come once and last.
    error_code run();

    asio::io_context& context() { return m_context; }
    const std::string& body() const { return m_body->text(); }

    std::shared_ptr<corvane::http::HttpConnectionSettings> settings =
        std::make_shared<corvane::http::HttpConnectionSettings>();
    std::shared_ptr<corvane::http::HttpSessionEmulator> emulator;
    /// Takes the place of body().
    std::shared_ptr<corvane::OutputStream> output;
    Event::Callback answer = [](Event::Event, error_code ec) { return !ec; };
    std::vector<Event::Event> events;

private:
    std::string m_url;
    asio::io_context m_context;
    std::shared_ptr<corvane::StringOutputStream> m_body = std::make_shared<corvane::StringOutputStream>();
    std::shared_ptr<corvane::http::HttpDownloaderImpl> m_downloader;
    error_code m_result;
};

inline bool acceptEverything(Event::Event, error_code)
{
    return true;
}

std::string urlOf(const support::ScriptedPeer& peer, const std::string& scheme = "http",
                  const std::string& host = "one.test");

/// A whole response with a Content-Length. Each line of `fields` ends with CR LF.
std::string response(const std::string& status, const std::string& fields = {}, const std::string& body = {});

/// Answers any request with these bytes and hangs up, over TLS without saying goodbye.
support::ScriptedPeer::Script answering(std::string bytes, const std::string& scheme = "http");
