#pragma once

#include "stream/SourceStream.h"
#include "stream/StreamOptions.h"

#include <corvane/http/context/HttpHeaders.h>
#include <corvane/utils/Logger.h>

#include <memory>

namespace corvane::http {

/// Reads one resource, hop after hop: it holds the options of the transfer and the source of the current hop.
///
/// Its owner writes the options first; from asyncOpen() on only the executor calls it. A hop works on a copy of the
/// options, so a change reaches the next one.
class DownloadStream : public std::enable_shared_from_this<DownloadStream>
{
public:
    /// Approves the step from one URL to the next. It may change the headers for the next request.
    using RedirectHandler = std::function<bool(const std::string& from, const std::string& to)>;

    DownloadStream(boost::asio::any_io_executor executor, StreamOptions options, const void* logTag);

    /// Throws std::logic_error for the keys that hold the parts of the URL.
    template <class T>
    void setOption(const std::string& key, const T& value)
    {
        refuseReservedOption(key);
        m_options.put(key, value);
    }
    const StreamOptions& options() const { return m_options; }
    void readProxySettings(const HttpProxySettings& settings);

    /// Throws std::logic_error for a name with a dot, and for a header that belongs to the connection.
    void addHeader(const std::string& name, const std::string& value);
    void removeHeader(const std::string& name);
    /// What addHeader() has added.
    HttpHeaders additionalHeaders() const;
    void setRedirectHandler(RedirectHandler handler) { m_redirectHandler = std::move(handler); }

    /// Opens `url` and follows its redirects. A final status other than 200 is an error code, with the stream open for
    /// the body all the same; after any other failure the stream is closed.
    void asyncOpen(const std::string& url, detail::Completion completion);
    /// As SourceStream's, once the stream is open.
    void asyncReadSome(boost::asio::mutable_buffer buffer, detail::ReadCompletion completion);
    /// Closes at once and for good: an open that is under way starts no further hop.
    void close();
    bool isOpen() const;

    /// The fields of the current hop's response, if it has arrived.
    HttpHeaders response() const;
    /// Whether a byte of the current hop's response has come, before its header is complete too.
    bool hasAnswerBegun() const { return m_source && m_source->hasAnswerBegun(); }
    /// The current hop's URL, if there has been one.
    std::string url() const;

private:
    class OpenCoro;

    static void refuseReservedOption(const std::string& key);

    void setUrl(const std::string& url);
    /// Makes the source for the URL that was set; false for an unknown scheme.
    bool open(boost::beast::http::verb verb);

    boost::asio::any_io_executor m_executor;
    StreamOptions m_options;
    const void* m_logTag;
    Logger m_log;
    RedirectHandler m_redirectHandler;
    std::shared_ptr<detail::SourceStream> m_source;
    bool m_closed = false;
};

} // namespace corvane::http
