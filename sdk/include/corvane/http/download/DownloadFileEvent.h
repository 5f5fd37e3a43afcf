#pragma once

#include <corvane/http/download/DownloadResult.h>

#include <iosfwd>
#include <optional>
#include <variant>

namespace corvane::http {

/// How a ranged download goes on. Both repeat.
enum class DownloadProgress
{
    /// The first successful response has arrived, or data flows again after a pause.
    Download,
    Pause,
};

/// What a ranged download tells its owner: how it goes on, and last, once, how it ended. The end is the download's
/// `DownloadResult` itself, which goes unchanged to the owner of the file.
class DownloadFileEvent
{
public:
    DownloadFileEvent(DownloadProgress progress) : m_event(progress) {}
    DownloadFileEvent(downloader::DownloadResult end) : m_event(end) {}

    /// How the download ended; nothing while it goes on.
    std::optional<downloader::DownloadResult> end() const;
    bool operator==(const DownloadFileEvent&) const = default;

private:
    std::variant<DownloadProgress, downloader::DownloadResult> m_event;
};

std::ostream& operator<<(std::ostream& stream, const DownloadFileEvent& event);

} // namespace corvane::http
