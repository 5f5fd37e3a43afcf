/*
 * Maps an event to a view of a string literal, which stays valid for the whole program.
 */
#include <corvane/http/downloader/HttpDownloaderEvent.h>

namespace corvane::http {

std::string_view toString(HttpDownloaderEvent::Event event)
{
    switch (event) {
    case HttpDownloaderEvent::Open:
        return "Open";
    case HttpDownloaderEvent::Download:
        return "Download";
    case HttpDownloaderEvent::Pause:
        return "Pause";
    case HttpDownloaderEvent::Redirect:
        return "Redirect";
    case HttpDownloaderEvent::Finish:
        return "Finish";
    }
    // A value that matches no case, such as one cast from an integer, ends up here.
    return "Unknown";
}

} // namespace corvane::http
