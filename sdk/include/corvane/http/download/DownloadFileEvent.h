#pragma once

#include <iosfwd>

namespace corvane::http {

/// What a ranged download tells its owner. `Download` and `Pause` repeat; each of the others is the last event.
enum class DownloadFileEvent
{
    /// The first successful response has arrived, or data flows again after a pause.
    Download,
    Pause,
    /// The whole resource has been written.
    Finish,
    /// The HTTP exchange failed for good.
    ErrorDownload,
    /// The output could not be written.
    ErrorFile,
    ErrorNotEnoughSpace,
    Cancel,
    /// The HTTP exchange failed for good without an answer: no connection could be made to the server, or it said
    /// nothing in time.
    ErrorConnection,
    /// Like `ErrorConnection`, as the server's name could not be looked up.
    ErrorHostLookup,
    /// The server's answer came too slowly, where the settings say that this ends the download.
    ErrorSlow,
};

std::ostream& operator<<(std::ostream& stream, DownloadFileEvent event);

} // namespace corvane::http
