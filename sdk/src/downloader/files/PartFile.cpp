#include "files/PartFile.h"

#include <corvane/utils/Filesystem.h>

#include <fcntl.h>
#include <fnmatch.h>
#include <unistd.h>

namespace corvane::dravelin {
namespace {

namespace fs = std::filesystem;

/// Strict, since the user and other programs may keep ".part" files of their own in the same folder.
bool isPartName(const fs::path& name)
{
    static const std::string group = "[0-9a-f][0-9a-f][0-9a-f][0-9a-f]";
    static const std::string pattern = group + "-" + group + "-" + group + "-" + group + ".part";
    return ::fnmatch(pattern.c_str(), name.c_str(), 0) == 0;
}

std::error_code flushToDisk(const fs::path& path)
{
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return {errno, std::generic_category()};

    // EINVAL: the file system has no such operation.
    const int error = ::fsync(file) == 0 || errno == EINVAL ? 0 : errno;
    ::close(file);
    return {error, std::generic_category()};
}

} // namespace

void PartFile::removeLeftovers(const fs::path& folder)
{
    std::error_code error;
    std::error_code ignored;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        if (isPartName(entry->path().filename()))
            fs::remove(entry->path(), ignored);
    }
}

PartFile::PartFile(const fs::path& folder) : m_path(folder / filesystem::generateUniquePath("part")) {}

PartFile::~PartFile()
{
    discard();
}

std::error_code PartFile::commit(const fs::path& target)
{
    std::error_code error = flushToDisk(m_path);
    if (!error)
        fs::rename(m_path, target, error);
    // The file is whole and in place by now, so a folder that refuses to be flushed is no failure.
    if (!error)
        flushToDisk(target.parent_path());
    return error;
}

void PartFile::discard()
{
    std::error_code ignored;
    fs::remove(m_path, ignored);
}

bool isOutOfSpace(std::error_code error)
{
    return error == std::errc::no_space_on_device || error == std::error_condition(EDQUOT, std::generic_category());
}

} // namespace corvane::dravelin
