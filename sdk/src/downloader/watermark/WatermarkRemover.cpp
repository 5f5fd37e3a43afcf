#include "watermark/WatermarkRemover.h"

#include "context/ApplicationContextImpl.h"
#include "files/FilesystemHelper.h"
#include "files/PartFile.h"
#include "media/MediaWithoutWatermarkManager.h"

#include <corvane/runtime/WorkWithin.h>
#include <corvane/utils/Ascii.h>

namespace corvane::dravelin {
namespace {

namespace fs = std::filesystem;
using tiktokwatermarkremover::WatermarkRemovingCode;
using Result = WatermarkRemovingResult;

constexpr char mp4Extension[] = ".mp4";

Result toResult(WatermarkRemovingCode code)
{
    switch (code) {
    case WatermarkRemovingCode::Succeeded:
        return Result::Succeeded;
    case WatermarkRemovingCode::Cancelled:
        return Result::Cancelled;
    case WatermarkRemovingCode::NotEnoughSpace:
        return Result::NotEnoughFreeDiskSpace;
    case WatermarkRemovingCode::FileOpeningError:
        return Result::FileOpeningError;
    case WatermarkRemovingCode::FileCreatingError:
        return Result::FileCreatingError;
    case WatermarkRemovingCode::NotAVideo:
        return Result::NotAVideo;
    case WatermarkRemovingCode::NoVideoTrack:
        return Result::NoVideoTrack;
    case WatermarkRemovingCode::FileCutShort:
        return Result::FileCutShort;
    case WatermarkRemovingCode::VideoTooSmall:
        return Result::VideoTooSmall;
    case WatermarkRemovingCode::WatermarkNotFound:
    case WatermarkRemovingCode::InvalidMasks:
    case WatermarkRemovingCode::ProcessingError:
        return Result::WatermarkRemovingError;
    default:
        return Result::UnexpectedError;
    }
}

} // namespace

/// The two files of one removal, written through the output folder held open, which must outlive them: their paths
/// lead through the folder, so that a library that leaves while they are written takes them along, and nothing is
/// written or made at its old place.
struct WatermarkRemover::Output
{
    /// `folder` and `covers` as reached through the held library.
    Output(fs::path source, std::shared_ptr<const HeldFolder> library, const fs::path& folder, const fs::path& covers)
        : source(std::move(source)), library(std::move(library)), video(folder), cover(covers)
    {}

    /// Deletes them under whichever name they have.
    void discard()
    {
        video.discard();
        cover.discard();
        std::error_code ignored;
        for (const fs::path& path : named)
            fs::remove(path, ignored);
    }

    const fs::path source;
    const std::shared_ptr<const HeldFolder> library;
    PartFile video;
    PartFile cover;
    RelativePaths paths;
    std::vector<fs::path> named;
};

WatermarkRemover::WatermarkRemover(WeakContext context, tiktokwatermarkremover::WatermarkRemoverMasks masks)
    : m_context(std::move(context)), m_queue(std::move(masks))
{}

std::shared_ptr<Controller> WatermarkRemover::removeWatermark(const std::string& filePath,
                                                              WatermarkRemovingCallback callback)
{
    const std::shared_ptr<const Folders> folders = prepareFolders();
    // A job without a source fails at once, and the queue sees to it that the answer comes as every other does.
    if (!folders)
        return m_queue.add({}, [callback](const auto&) { callback(Result::DirectoryCreationError, nullptr); });

    const auto output = std::make_shared<Output>(filePath, folders->library, folders->reached, folders->covers);
    return m_queue.add({filePath, output->video.path(), output->cover.path()},
                       [this, output, callback = std::move(callback)](const auto& removal) {
                           MediaItemPtr item;
                           const Result result = onWatermarkRemoved(removal, *output, item);
                           if (result != Result::Succeeded)
                               output->discard();
                           callback(result, item);
                       });
}

std::shared_ptr<const WatermarkRemover::Folders> WatermarkRemover::prepareFolders() const
{
    // The look goes on alone past the wait, and keeps its own answer and no count of the context: the last count must
    // go where the context ends.
    const auto answer = std::make_shared<std::shared_ptr<const Folders>>();
    const bool answered = runWithin(
        [context = m_context, answer] {
            const auto held = context.lock();
            if (!held)
                return;
            const std::string folder = held->mediaWithoutWatermarkFolder();
            auto folders = std::make_shared<Folders>();
            folders->library = held->savingFolders().held();
            folders->reached = folders->library ? folders->library->reach(folder) : fs::path();
            // The covers' folder on its own, as it may be a link that leads out: the cover is written there as it is
            // made.
            folders->covers =
                folders->library ? folders->library->reach(FilesystemHelper::coverFolder(folder)) : fs::path();
            if (!folders->reached.empty() && !folders->covers.empty() && held->savingFolders().prepare(folder))
                *answer = std::move(folders);
        },
        prepareLimit);
    if (!answered)
        coreLogger("WatermarkRemover").warning("the output folder gave no answer within %1% ms", prepareLimit.count());
    return answered ? *answer : nullptr;
}

void WatermarkRemover::stop()
{
    m_queue.stop();
}

Result WatermarkRemover::onWatermarkRemoved(const tiktokwatermarkremover::WatermarkRemovingResult& removal,
                                            Output& output, MediaItemPtr& item)
try {
    if (removal.code != WatermarkRemovingCode::Succeeded)
        return toResult(removal.code);

    const std::shared_ptr<ApplicationContextImpl> context(m_context);
    if (const std::error_code error = nameFiles(context->savingDirectory(), output))
        return isOutOfSpace(error) ? Result::NotEnoughFreeDiskSpace : Result::FileCreatingError;

    const auto copy = StorableMediaItem::fromDatabaseEntry(m_context, {.mediaType = MediaType::Video,
                                                                       .sourceType = MediaSourceType::WithoutWatermark,
                                                                       .recordingDate = currentDate(),
                                                                       .height = removal.height,
                                                                       .width = removal.width,
                                                                       .relativePath = output.paths.media,
                                                                       .coverRelativePath = output.paths.cover});
    if (!copy->writeToDb())
        return Result::UnexpectedError;

    context->withoutWatermarkManager()->add(copy);
    item = copy;
    return Result::Succeeded;
} catch (...) {
    coreLogger("WatermarkRemover").error("onWatermarkRemoved: unexpected exception %1%", exceptionText());
    return Result::UnexpectedError;
}

/// Names both files after the source, and replaces no other file. The names are chosen for the folder's path, where
/// the user finds them.
std::error_code WatermarkRemover::nameFiles(const std::string& savingDirectory, Output& output)
{
    const std::string folder = FilesystemHelper::mediaWithoutWatermarkFolderName();
    const std::string name = output.source.stem();
    // The copy is always an MP4 file, whatever the source's container was.
    const std::string sourceExtension = output.source.extension();
    const std::string extension =
        ascii::equalsIgnoreCase(sourceExtension, mp4Extension) ? sourceExtension : mp4Extension;

    const std::lock_guard lock(m_namingMutex);
    output.paths = {FilesystemHelper::uniqueRelativePath(savingDirectory, folder, name, extension),
                    FilesystemHelper::uniqueCoverRelativePath(savingDirectory, folder, name)};
    for (const auto& [part, path] :
         {std::pair(&output.cover, output.paths.cover), std::pair(&output.video, output.paths.media)}) {
        if (path.empty())
            return std::make_error_code(std::errc::filename_too_long);
        const fs::path target = output.library->reach(savingDirectory + path);
        if (target.empty())
            return std::make_error_code(std::errc::no_such_file_or_directory);
        if (const std::error_code error = part->commit(target))
            return error;
        output.named.push_back(target);
    }
    return {};
}

} // namespace corvane::dravelin
