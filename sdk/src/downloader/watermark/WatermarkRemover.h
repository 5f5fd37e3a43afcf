#pragma once

#include "CoreSupport.h"

#include <corvane/downloader/Callbacks.h>
#include <corvane/watermark/WatermarkRemoverQueue.h>

#include <chrono>
#include <filesystem>
#include <memory>

namespace corvane::dravelin {

class HeldFolder;

/// Makes watermark-free copies of videos and adds them to the library. Any thread may call it.
class WatermarkRemover
{
public:
    WatermarkRemover(WeakContext context, tiktokwatermarkremover::WatermarkRemoverMasks masks);

    /// Answers exactly once, on a thread of the remover's own, or inside this call once the remover has stopped. Only a
    /// success leaves files.
    std::shared_ptr<Controller> removeWatermark(const std::string& filePath, WatermarkRemovingCallback callback);

    /// Cancels all removals and returns when each has answered.
    void stop();

private:
    struct Output;
    /// Where a removal writes: the output folder held, and its folders of videos and covers reached through it.
    struct Folders
    {
        std::shared_ptr<const HeldFolder> library;
        std::filesystem::path reached;
        std::filesystem::path covers;
    };

    /// How long the caller, the window's thread, waits for the folders to be reached and made: a disk that has not
    /// answered by then fails the removal as a folder that cannot be made.
    static constexpr std::chrono::milliseconds prepareLimit{300};

    /// The folders, made if need be; none if they cannot be made, or not within `prepareLimit`.
    std::shared_ptr<const Folders> prepareFolders() const;

    WatermarkRemovingResult onWatermarkRemoved(const tiktokwatermarkremover::WatermarkRemovingResult& removal,
                                               Output& output, MediaItemPtr& item);
    std::error_code nameFiles(const std::string& savingDirectory, Output& output);

    const WeakContext m_context;
    /// Keeps two removals from choosing the same free name.
    std::mutex m_namingMutex;
    /// Last, because its threads use the other members until it is destroyed.
    tiktokwatermarkremover::WatermarkRemoverQueue m_queue;
};

} // namespace corvane::dravelin
