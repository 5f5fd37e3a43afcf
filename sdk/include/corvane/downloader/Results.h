#pragma once

#include <corvane/utils/GivenFile.h>

#include <cstdint>
#include <optional>
#include <string>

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
    // Why the library in the output folder cannot be used; each leaves every file as it was.
    LibraryInUseError = 9,   ///< Another copy of the program holds the folder.
    DatabaseInUseError = 10, ///< Another program holds the database file.
    OutputFolderNotWritableError = 11,
    OutputFolderNotAFolderError = 12,
    DatabaseDamagedError = 13,     ///< The only result after which the folder may be backed up and reset.
    NotALibraryError = 14,         ///< The database file belongs to another program.
    OutputFolderMissingError = 15, ///< Gone, and the settings forbid making it anew.
    OutputFolderPathTooLongError = 16,
    OutputFolderLinkLoopError = 17,      ///< A symbolic link that leads round to itself, and to no folder.
    LibraryJournalNotAFileError = 18,    ///< A folder or anything else but a file stands where its journal goes.
    LibraryJournalNotWritableError = 19, ///< The library's journal is there, but cannot be read and written.
    LibraryLinkLeadingOutError = 20,     ///< The library's file is a link that leads out of the output folder.
    OutputFolderFullError = 21,          ///< The disk of the output folder has no room for the library.
    OutputFolderLinkBrokenError = 22,    ///< A symbolic link that leads to nothing, as to a drive not connected.
};

/// Every value, for the checks that each has its row where the user is told of it. A new value goes here too.
inline constexpr ApplicationContextLoadingResult applicationContextLoadingResults[] = {
    ApplicationContextLoadingResult::Success,
    ApplicationContextLoadingResult::DatabaseAlreadyExists,
    ApplicationContextLoadingResult::DatabaseVersionDowngradingError,
    ApplicationContextLoadingResult::DatabaseCreationError,
    ApplicationContextLoadingResult::DatabaseLoadingError,
    ApplicationContextLoadingResult::CoreInitError,
    ApplicationContextLoadingResult::SubscriptionReceiversModeratorCreationError,
    ApplicationContextLoadingResult::SingleMediaReceiverCreationError,
    ApplicationContextLoadingResult::WatermarkRemoverCreationError,
    ApplicationContextLoadingResult::LibraryInUseError,
    ApplicationContextLoadingResult::DatabaseInUseError,
    ApplicationContextLoadingResult::OutputFolderNotWritableError,
    ApplicationContextLoadingResult::OutputFolderNotAFolderError,
    ApplicationContextLoadingResult::DatabaseDamagedError,
    ApplicationContextLoadingResult::NotALibraryError,
    ApplicationContextLoadingResult::OutputFolderMissingError,
    ApplicationContextLoadingResult::OutputFolderPathTooLongError,
    ApplicationContextLoadingResult::OutputFolderLinkLoopError,
    ApplicationContextLoadingResult::LibraryJournalNotAFileError,
    ApplicationContextLoadingResult::LibraryJournalNotWritableError,
    ApplicationContextLoadingResult::LibraryLinkLeadingOutError,
    ApplicationContextLoadingResult::OutputFolderFullError,
    ApplicationContextLoadingResult::OutputFolderLinkBrokenError,
};

enum class ImportExportResult : std::int32_t
{
    Success = 0,
    DeserializingError = 1,
    SerializingError = 2,
    FileError = 3, ///< The file cannot be opened or written.
};

/// A value of an exported file far beyond any that the service gives, for which the whole file is refused.
struct OversizedValue
{
    /// Counted from 1.
    std::size_t line = 0;
    /// The key that holds the value: "name", "id" or "attributes".
    std::string key;
    /// In characters, or in bytes for "attributes".
    std::size_t length = 0;
    std::size_t limit = 0;

    bool operator==(const OversizedValue&) const = default;
};

/// Why a file given to import is refused as a whole, where the cause can be told.
struct ImportProblem
{
    enum class Kind
    {
        Empty,
        Utf16,       ///< Text in UTF-16, as some editors save it, where an export is in UTF-8.
        NotUtf8,     ///< Bytes that are no UTF-8 text.
        NotJson,     ///< Text that is no JSON, or breaks off, at `line`.
        NotAnExport, ///< JSON that holds no list of subscriptions.
        Oversized,   ///< A value far beyond any that the service gives: `oversized` tells which and where.
        NotAFile,    ///< The path leads to `found`, not to a file.
        TooLarge,    ///< The file holds `size` bytes, more than the `largest` of any export.
        Unreadable,  ///< The file could not be read, for the system's `cause`.
    };

    Kind kind = Kind::NotJson;
    /// Counted from 1, for `NotJson`.
    std::size_t line = 0;
    OversizedValue oversized;
    filesystem::GivenFile::Found found = filesystem::GivenFile::Found::Other;
    std::uintmax_t size = 0;
    std::uintmax_t largest = 0;
    std::string cause;

    bool operator==(const ImportProblem&) const = default;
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
    /// A file failed because the name of its host could not be looked up.
    HostLookupError = 10,
    /// The service answered that the post does not exist: it was deleted, or the link names none.
    PostNotFound = 11,
};

/// Every value, for the checks that each has its row where the user is told of it. A new value goes here too.
inline constexpr SingleMediaReceivingResult singleMediaReceivingResults[] = {
    SingleMediaReceivingResult::Succeeded,
    SingleMediaReceivingResult::Cancelled,
    SingleMediaReceivingResult::DirectoryCreationError,
    SingleMediaReceivingResult::NotEnoughFreeDiskSpace,
    SingleMediaReceivingResult::LoginRequired,
    SingleMediaReceivingResult::InfoReceivingError,
    SingleMediaReceivingResult::PhotoPostReceived,
    SingleMediaReceivingResult::MediaDownloadingError,
    SingleMediaReceivingResult::UnexpectedError,
    SingleMediaReceivingResult::HostLookupError,
    SingleMediaReceivingResult::PostNotFound,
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

/// Every value, for the checks that each has its row where the user is told of it. A new value goes here too.
inline constexpr WatermarkRemovingResult watermarkRemovingResults[] = {
    WatermarkRemovingResult::Succeeded,
    WatermarkRemovingResult::Cancelled,
    WatermarkRemovingResult::DirectoryCreationError,
    WatermarkRemovingResult::NotEnoughFreeDiskSpace,
    WatermarkRemovingResult::FileOpeningError,
    WatermarkRemovingResult::FileCreatingError,
    WatermarkRemovingResult::WatermarkRemovingError,
    WatermarkRemovingResult::UnexpectedError,
    WatermarkRemovingResult::NotAVideo,
    WatermarkRemovingResult::NoVideoTrack,
    WatermarkRemovingResult::FileCutShort,
    WatermarkRemovingResult::VideoTooSmall,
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
    NetworkError = 14,    ///< Some files failed because their host gave no answer; the next run fetches them.
    HostLookupError = 15, ///< As `NetworkError`, and the host names of some could not be looked up.
};

/// Every value, for the checks that each has its row where the user is told of it. A new value goes here too.
inline constexpr ContentReceivingResult contentReceivingResults[] = {
    ContentReceivingResult::Succeeded,
    ContentReceivingResult::Cancelled,
    ContentReceivingResult::InvalidType,
    ContentReceivingResult::InvalidName,
    ContentReceivingResult::DepthLimitReached,
    ContentReceivingResult::InfoReceivingError,
    ContentReceivingResult::MediaReceivingError,
    ContentReceivingResult::MediaReceivingErrorOnServiceSide,
    ContentReceivingResult::DirectoryCreationError,
    ContentReceivingResult::MediaDownloadingError,
    ContentReceivingResult::NotEnoughFreeDiskSpace,
    ContentReceivingResult::NoAccess,
    ContentReceivingResult::UnexpectedError,
    ContentReceivingResult::NetworkError,
    ContentReceivingResult::HostLookupError,
};

/// The name of a source's result in the log. It stands beside the values, so that a new one is named where it is made.
inline std::string logName(ContentReceivingResult result)
{
    switch (result) {
    case ContentReceivingResult::Succeeded:
        return "no errors";
    case ContentReceivingResult::Cancelled:
        return "cancelled error";
    case ContentReceivingResult::InvalidType:
        return "invalid type";
    case ContentReceivingResult::InvalidName:
        return "invalid name";
    case ContentReceivingResult::DepthLimitReached:
        return "depth";
    case ContentReceivingResult::InfoReceivingError:
        return "info receiving error";
    case ContentReceivingResult::MediaReceivingError:
        return "media receiving error";
    case ContentReceivingResult::MediaReceivingErrorOnServiceSide:
        return "media receiving error on tiktok side";
    case ContentReceivingResult::DirectoryCreationError:
        return "directory creation error";
    case ContentReceivingResult::MediaDownloadingError:
        return "media downloading error";
    case ContentReceivingResult::NotEnoughFreeDiskSpace:
        return "not enough free disk space error";
    case ContentReceivingResult::NoAccess:
        return "no access";
    case ContentReceivingResult::UnexpectedError:
        return "unexpected error";
    case ContentReceivingResult::NetworkError:
        return "network error";
    case ContentReceivingResult::HostLookupError:
        return "host lookup error";
    }
    return "unsupported error";
}

/// The results of one run of a subscription. A source that took no part in it has none.
struct SubscriptionReceivingResult
{
    std::optional<ContentReceivingResult> feed;
    std::optional<ContentReceivingResult> liked;
    std::optional<ContentReceivingResult> favorites;

    bool operator==(const SubscriptionReceivingResult&) const = default;
};

} // namespace corvane::dravelin
