#pragma once

#include <boost/system/error_code.hpp>

#include <functional>
#include <string_view>

namespace corvane::http {

/// What an HttpDownloaderImpl tells its owner, and what the owner's answer does.
struct HttpDownloaderEvent
{
    enum Event
    {
        /// The open is over, with its result: success for the status 200, any other status as makeStatusError(), or
        /// what else went wrong. True reads the body, whatever the status. False finishes with the same code, and so
        /// does an open that brought no response to read, whatever the answer.
        Open = 0,
        /// A paused download goes on. False finishes it with success.
        Download = 1,
        /// The download has come to rest after pause(). False finishes it with success.
        Pause = 2,
        /// A redirect is about to be followed. False makes it the final response.
        Redirect = 3,
        /// The last event, exactly once. The answer is ignored. Its code is
        /// - asio::error::eof: the body is complete and flushed, or "interruptOnHeaders" or "interruptOnFinishRange"
        ///   stopped it. Nothing else ends with it. The status of an accepted error response is not repeated here;
        /// - success: the response to a HEAD request has arrived, or the owner said no to Download or Pause;
        /// - asio::error::operation_aborted after cancel(), asio::error::timed_out after a time-out, error::slow_answer
        ///   after a body that came more slowly than the downloader's rule allows;
        /// - errc::invalid_argument for a URL or a redirect target that does not parse, or a request that cannot be
        /// sent;
        /// - asio::error::no_protocol_option without an output, or for a content or transfer coding that cannot be
        ///   undone, or a chunked coding that is not the last;
        /// - "not enough space" or "file write failed" of "corvane.kv" when the output fails;
        /// - errc::bad_address for a compressed body that is damaged or ends early;
        /// - the error of the open or of a read. A body cut short is beast's partial_message over plain HTTP and
        ///   ssl::error::stream_truncated over TLS: both are failures.
        Finish = 4,
    };

    /// Runs on the download's executor, with no lock held. It is released right after Finish.
    using Callback = std::function<bool(Event, boost::system::error_code)>;
};

/// The enumerator's name, or "Unknown".
std::string_view toString(HttpDownloaderEvent::Event event);

} // namespace corvane::http
