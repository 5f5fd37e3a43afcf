#pragma once

#include <cstdint>
#include <optional>

// How the operations of the application context end. The numbers appear in logs and usage statistics.

namespace corvane::dravelin {

enum class ApplicationContextLoadingResult : std::int32_t
{
    Success = 0,
    DatabaseAlreadyExists = 1, ///< The context has been loaded before.
    DatabaseVersionDowngradingError = 2,
    DatabaseCreationError = 3,
    DatabaseLoadingError = 4,
    CoreInitError = 5,
    SubscriptionReceiversModeratorCreationError = 6,
    SingleMediaReceiverCreationError = 7,
    WatermarkRemoverCreationError = 8,
};

enum class ImportExportResult : std::int32_t
{
    Success = 0,
    DeserializingError = 1,
    SerializingError = 2,
    FileError = 3, ///< The file cannot be opened or written.
};

enum class AuthorisationResult : std::int32_t
{
    Succeeded = 0,
    Cancelled = 1,
    InvalidSession = 2,
    InfoReceivingError = 3,
    UnexpectedError = 4,
};

enum class SingleMediaReceivingResult : std::int32_t
{
    Succeeded = 0,
    Cancelled = 1,
    DirectoryCreationError = 3,
    NotEnoughFreeDiskSpace = 4,
    LoginRequired = 5,
    InfoReceivingError = 6,
    PhotoPostReceived = 7,
    MediaDownloadingError = 8,
    UnexpectedError = 9,
};

enum class WatermarkRemovingResult : std::int32_t
{
    Succeeded = 0,
    Cancelled = 1,
    DirectoryCreationError = 2,
    NotEnoughFreeDiskSpace = 3,
    FileOpeningError = 4,
    FileCreatingError = 5,
    WatermarkRemovingError = 6,
    UnexpectedError = 7,
    /// What is wrong with a source that is no video that can be cleaned.
    NotAVideo = 8,
    NoVideoTrack = 9,
    FileCutShort = 10,
    VideoTooSmall = 11,
};

/// How the walk through one source of a subscription ended.
enum class ContentReceivingResult : std::int32_t
{
    Succeeded = 0,
    Cancelled = 1,
    InvalidType = 2,
    InvalidName = 3,
    DepthLimitReached = 5, ///< The next run goes one step deeper.
    InfoReceivingError = 6,
    MediaReceivingError = 7,
    MediaReceivingErrorOnServiceSide = 8,
    DirectoryCreationError = 9,
    MediaDownloadingError = 10, ///< Some files failed; the next run fetches them.
    NotEnoughFreeDiskSpace = 11,
    NoAccess = 12,
    UnexpectedError = 13,
};

/// The results of one run of a subscription. A source that took no part in it has none.
struct SubscriptionReceivingResult
{
    std::optional<ContentReceivingResult> feed;
    std::optional<ContentReceivingResult> liked;
    std::optional<ContentReceivingResult> favorites;

    bool operator==(const SubscriptionReceivingResult&) const = default;
};

} // namespace corvane::dravelin
