/*
 * Tells whether the disk that would hold a path has more than a given number of bytes available,
 * measured at the nearest folder that exists, as the file and its folders may not be there yet.
 */
#include <corvane/http/download/DiskSpaceInfo.h>

#include <boost/exception/diagnostic_information.hpp>

#include <filesystem>

namespace corvane::DiskSpaceInfo {

namespace {

std::filesystem::path nearestFolder(const std::string& path)
{
    auto folder = std::filesystem::absolute(path.empty() ? "." : path);
    std::error_code unreadable;
    // With the error code a missing folder does not throw, and the climb stops at the root, which
    // has no relative path.
    while (!std::filesystem::is_directory(folder, unreadable) && folder.has_relative_path())
        folder = folder.parent_path();
    return folder;
}

} // namespace

bool availableDiskSpaceMoreThan(const std::string& path, std::uint64_t bytes)
{
    try {
        return std::filesystem::space(nearestFolder(path)).available > bytes;
    } catch (const std::exception&) {
        throw std::runtime_error("DiskSpaceInfo::availableDiskSpaceMoreThan error for " + path + '\n' +
                                 boost::current_exception_diagnostic_information());
    }
}

} // namespace corvane::DiskSpaceInfo
