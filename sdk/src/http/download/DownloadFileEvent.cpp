/*
 * Reads the final result out of a download event, if it holds one, and prints the event as text.
 */
#include <corvane/http/download/DownloadFileEvent.h>

#include <ostream>

namespace corvane::http {

std::optional<downloader::DownloadResult> DownloadFileEvent::end() const
{
    if (const auto* result = std::get_if<downloader::DownloadResult>(&m_event))
        return *result;
    return std::nullopt;
}

std::ostream& operator<<(std::ostream& stream, const DownloadFileEvent& event)
{
    if (const auto end = event.end())
        return stream << "end with result " << static_cast<int>(*end);
    // No result is held here, so progress other than Pause prints as Download.
    return stream << (event == DownloadProgress::Pause ? "Pause" : "Download");
}

} // namespace corvane::http
