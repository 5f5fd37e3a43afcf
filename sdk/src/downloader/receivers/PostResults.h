#pragma once

#include <corvane/downloader/Results.h>
#include <corvane/http/download/DownloadElement.h>
#include <corvane/tiktok/webview/ReceiverError.h>

#include <system_error>

// How the steps of fetching one post end, for each way of fetching one.

namespace corvane::dravelin {

/// The result of a post whose page could not be received.
inline SingleMediaReceivingResult publicationFailure(std::error_code error)
{
    if (error == tiktokreceiver::Error::LoginRequired)
        return SingleMediaReceivingResult::LoginRequired;
    if (error == tiktokreceiver::Error::PostNotFound)
        return SingleMediaReceivingResult::PostNotFound;
    return SingleMediaReceivingResult::InfoReceivingError;
}

/// The result of the download of a post's files.
inline SingleMediaReceivingResult downloadOutcome(downloader::DownloadResult result)
{
    using enum SingleMediaReceivingResult;
    switch (result) {
    case downloader::DownloadResult::Success:
        return Succeeded;
    case downloader::DownloadResult::NotEnoughSpace:
    case downloader::DownloadResult::DoesNotFit:
        return NotEnoughFreeDiskSpace;
    case downloader::DownloadResult::HostLookupError:
        return HostLookupError;
    default:
        return MediaDownloadingError;
    }
}

} // namespace corvane::dravelin
