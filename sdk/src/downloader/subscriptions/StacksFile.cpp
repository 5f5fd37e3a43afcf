/*
 * Exports subscriptions to a file and imports them again, reporting the outcome as an
 * `ImportExportResult`. An export is serialized into a part file, which takes the target's place
 * once writing and closing have succeeded. An import is first read whole into memory, under a size
 * limit and a stop token, and then parsed. The format itself is left to `serializeSubscriptions`
 * and `deserializeSubscriptions`.
 */
#include "subscriptions/StacksFile.h"

#include "CoreSupport.h"
#include "files/PartFile.h"

#include <corvane/utils/GivenFile.h>

#include <sstream>

namespace corvane::dravelin {

namespace fs = std::filesystem;

/// Far more than the export of any library: a file larger than this is no export, and is not read.
constexpr std::uintmax_t largestImport = 256 * 1024 * 1024;

ImportExportResult writeStacksFile(const std::string& path, const std::vector<SubscriptionPtr>& subscriptions,
                                   const std::function<void(const std::string&)>& unfinished)
try {
    // The rename would replace a link or a device itself.
    const fs::path target = fs::weakly_canonical(fs::absolute(path));
    // A target that does not exist yet passes; an existing directory or device is refused before
    // anything is written.
    if (fs::exists(target) && !fs::is_regular_file(target))
        throw std::runtime_error("not a regular file");

    // The part file is given the target's own directory, as a rename does not work across file
    // systems.
    PartFile part(target.parent_path());
    if (unfinished)
        unfinished(part.path().string());
    std::ofstream file(part.path(), std::ios::binary);
    if (const auto result = serializeSubscriptions(subscriptions, file); result != ImportExportResult::Success)
        return result;

    // Closing flushes the last buffered bytes, so a full disk may show in the stream's state no
    // earlier than here. Checked before the commit, it keeps a truncated file from replacing a
    // good one.
    file.close();
    if (!file)
        throw std::runtime_error("the file cannot be written");
    if (const std::error_code error = part.commit(target))
        throw std::system_error(error);
    return ImportExportResult::Success;
} catch (...) {
    coreLogger("StacksFile")
        .info("exportStacks: error while opening file, path = %1%; exception = %2%", path, exceptionText());
    return ImportExportResult::FileError;
}

namespace {

/// Why a file that was not read is refused, for the window; none for a read that was cancelled.
std::optional<ImportProblem> fileProblem(const filesystem::GivenFile& file)
{
    using Status = filesystem::GivenFile::Status;
    using Kind = ImportProblem::Kind;
    switch (file.status) {
    case Status::NotAFile:
        return ImportProblem{.kind = Kind::NotAFile, .found = file.found};
    case Status::TooLarge:
        return ImportProblem{.kind = Kind::TooLarge, .size = file.size, .largest = file.largest};
    case Status::Unreadable:
        return ImportProblem{.kind = Kind::Unreadable, .cause = file.problem};
    default:
        return std::nullopt;
    }
}

} // namespace

ImportExportResult readStacksFile(const std::string& path, ImportedSubscriptions& subscriptions,
                                  std::optional<ImportProblem>& problem, std::stop_token stop)
{
    using Status = filesystem::GivenFile::Status;
    filesystem::GivenFile file = filesystem::readGivenFile(path, largestImport, std::move(stop));
    if (file.status != Status::Read) {
        coreLogger("StacksFile").info("importStacks: %1% is not read: %2%", path, file.problem);
        // A cancelled read leaves `problem` without a value but still returns `FileError`.
        problem = fileProblem(file);
        return ImportExportResult::FileError;
    }
    // Moved, so that a file near the limit is not held in memory twice.
    std::istringstream text(std::move(file.bytes));
    return deserializeSubscriptions(text, subscriptions, problem);
}

} // namespace corvane::dravelin
