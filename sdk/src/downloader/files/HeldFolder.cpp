#include "files/HeldFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <system_error>

namespace corvane::dravelin {
namespace {

namespace fs = std::filesystem;

int openFolder(const fs::path& folder)
{
    const int descriptor = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        throw std::system_error(errno, std::generic_category(), "open " + folder.string());
    return descriptor;
}

/// `path` as seen from `base`, if it lies below it and does not climb out again.
std::optional<fs::path> below(const fs::path& base, const fs::path& path)
{
    const fs::path relative = path.lexically_relative(base);
    const bool climbs = std::ranges::find(relative, "..") != relative.end();
    if (relative.empty() || climbs || relative.is_absolute())
        return std::nullopt;
    return relative;
}

} // namespace

HeldFolder::HeldFolder(fs::path folder) : m_path(std::move(folder)), m_descriptor(openFolder(m_path)) {}

HeldFolder::~HeldFolder()
{
    ::close(m_descriptor);
}

fs::path HeldFolder::reach(const fs::path& path) const
{
    const std::optional<fs::path> relative = below(m_path, path);
    if (!relative)
        return {};
    // The kernel resolves a descriptor's entry to the open folder itself, wherever it is by now, and a folder that has
    // been removed holds nothing and takes nothing new.
    const fs::path self = fs::path("/proc/self/fd") / std::to_string(m_descriptor);
    return *relative == "." ? self : self / *relative;
}

} // namespace corvane::dravelin
