#pragma once

namespace corvane::downloader {

/// How one download ended: the one reason that the HTTP layer gives for it, which its owner gets unchanged.
enum class DownloadResult
{
    Success,
    DownloadError,
    FileError,
    Canceled,
    NotEnoughSpace,
    UnknownError,
    /// No connection could be made to the server, or it said nothing in time.
    NetworkError,
    /// Like `NetworkError`, as the server's name could not be looked up.
    HostLookupError,
    /// The server's answer came too slowly, and the element was to be set aside for that (see `setAsideWhenSlow`).
    SlowAnswer,
    /// The file is larger than the room on its disk, which it filled; without it the disk has room for others. The
    /// downloader core tells it apart from `NotEnoughSpace` once it has removed what it wrote of the file.
    DoesNotFit,
    /// The file fell behind the pace while every place beside the line of the queue was taken: it was stopped before
    /// any answer had met its window, so that the files behind it go on, and is to be queued again after them. Only an
    /// element that is set aside when slow ends so (see `setAsideWhenSlow`), and it has met no answer too slow.
    SetAside,
};

} // namespace corvane::downloader
