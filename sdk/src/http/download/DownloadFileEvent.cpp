#include <corvane/http/download/DownloadFileEvent.h>

#include <ostream>

namespace corvane::http {

std::ostream& operator<<(std::ostream& stream, DownloadFileEvent event)
{
    switch (event) {
    case DownloadFileEvent::Download:
        return stream << "Download";
    case DownloadFileEvent::Pause:
        return stream << "Pause";
    case DownloadFileEvent::Finish:
        return stream << "Finish";
    case DownloadFileEvent::ErrorDownload:
        return stream << "ErrorDownload";
    case DownloadFileEvent::ErrorFile:
        return stream << "ErrorFile";
    case DownloadFileEvent::ErrorNotEnoughSpace:
        return stream << "ErrorNotEnoughSpace";
    case DownloadFileEvent::Cancel:
        return stream << "Cancel";
    case DownloadFileEvent::ErrorConnection:
        return stream << "ErrorConnection";
    case DownloadFileEvent::ErrorHostLookup:
        return stream << "ErrorHostLookup";
    case DownloadFileEvent::ErrorSlow:
        return stream << "ErrorSlow";
    }
    return stream << "unexpected=" << static_cast<unsigned>(event);
}

} // namespace corvane::http
