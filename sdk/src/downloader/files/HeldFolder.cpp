#include "files/HeldFolder.h"

#include <corvane/utils/LoggableText.h>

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
    if (*relative == ".")
        return self;
    if (const std::optional<fs::path> link = linkLeadingOut(self, *relative)) {
        m_log.error("refused '%1%': it is a link that leads out of the output folder",
                    loggableText((m_path / *link).string()));
        return {};
    }
    return self / *relative;
}

std::optional<fs::path> HeldFolder::linkLeadingOut(const fs::path& self, const fs::path& relative)
{
    std::error_code error;
    const fs::path inside = fs::canonical(self, error);
    if (error)
        return fs::path();
    fs::path walked;
    for (const fs::path& part : relative) {
        walked /= part;
        if (!fs::is_symlink(self / walked, error))
            continue;
        // A link that leads nowhere yet would make its target wherever it points.
        const fs::path target = fs::canonical(self / walked, error);
        if (error || !below(inside, target))
            return walked;
    }
    return std::nullopt;
}

} // namespace corvane::dravelin
