#pragma once

#include <corvane/runtime/Controller.h>
#include <corvane/watermark/WatermarkRemoverMasks.h>

#include <string>

namespace corvane::tiktokwatermarkremover {

enum class WatermarkRemovingCode
{
    Succeeded = 0,
    UnexpectedError = 1,
    Cancelled = 2,
    NotEnoughSpace = 3,
    FileOpeningError = 4,
    FileCreatingError = 5,
    WatermarkNotFound = 6,
    InvalidMasks = 7,
    ProcessingError = 8,
    /// What is wrong with a source that opens as a file but is no video that can be cleaned.
    NotAVideo = 9,
    NoVideoTrack = 10,
    FileCutShort = 11,
    VideoTooSmall = 12,
};

struct WatermarkRemovingResult
{
    WatermarkRemovingCode code = WatermarkRemovingCode::UnexpectedError;
    /// Of the cleaned video as a player shows it.
    int width = 0;
    int height = 0;
};

/// The source is only read. The MP4 file and its JPEG cover are created where these paths say, whatever their
/// extensions, and exist afterwards only if the removal succeeded. Whatever stands at either path already fails the
/// removal with `FileCreatingError`, and is left as it is.
struct WatermarkRemovingJob
{
    std::string sourcePath;
    std::string videoPath;
    std::string coverPath;
};

/// Removes watermarks from videos on threads of its own, a limited number at a time. Any thread may call.
class WatermarkRemoverQueue
{
public:
    using Callback = std::function<void(const WatermarkRemovingResult&)>;

    /// The encoder of one job keeps several cores busy.
    static std::size_t defaultParallelJobs();

    explicit WatermarkRemoverQueue(WatermarkRemoverMasks masks, std::size_t maxParallelJobs = defaultParallelJobs());
    ~WatermarkRemoverQueue();

    /// Queues a job. `callback` is called exactly once, on one of the queue's threads, and the controller's work
    /// ends after it. A stopped job answers `Cancelled` without waiting for its turn; after `stop`, inside this call.
    std::shared_ptr<Controller> add(WatermarkRemovingJob job, Callback callback);

    /// Cancels all jobs and returns when each has answered. Not to be called from a callback.
    void stop();

private:
    class Impl;
    std::shared_ptr<Impl> m_impl;
};

} // namespace corvane::tiktokwatermarkremover
