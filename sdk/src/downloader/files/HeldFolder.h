#pragma once

#include <corvane/utils/Logger.h>

#include <filesystem>
#include <optional>

namespace corvane::dravelin {

/// The output folder, held open for as long as its library is. Its files are reached through the folder itself
/// rather than through its path: a folder that is moved takes the files with it, and one that is removed or whose
/// drive is unplugged takes none, where a path would lead to whatever stands at the old place by then, or make the
/// folders again there. Any thread.
class HeldFolder
{
public:
    /// Throws `std::system_error` if the folder cannot be opened.
    explicit HeldFolder(std::filesystem::path folder);
    ~HeldFolder();

    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

    /// The path of the folder when it was opened.
    const std::filesystem::path& path() const { return m_path; }

    /// A path that leads to `path`, a path below the folder's own, through the held folder; empty for one that lies
    /// elsewhere, and for one that passes through a link that leads out of the folder, at any level, which is logged
    /// by its name: nothing is written, truncated or removed through such a link. It stays valid only as long as this
    /// object.
    std::filesystem::path reach(const std::filesystem::path& path) const;

private:
    /// The first part of `relative`, below the open folder `self`, that is a link leading out of it or nowhere.
    static std::optional<std::filesystem::path> linkLeadingOut(const std::filesystem::path& self,
                                                               const std::filesystem::path& relative);

    const Logger m_log{"downloader", "HeldFolder"};
    const std::filesystem::path m_path;
    const int m_descriptor;
};

} // namespace corvane::dravelin
