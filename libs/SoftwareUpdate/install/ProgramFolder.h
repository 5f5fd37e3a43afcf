#pragma once

#include <filesystem>
#include <string>

namespace SoftwareUpdate {

/// The installed program's folder, which an update replaces with the folder of the new version. Runs on the
/// installer's worker thread.
///
/// The folder holds one version whole at any moment, whenever the replacement stops: the new version is copied
/// beside it and put on disk first, and then the two folders trade places in one step. So a copy that fails, or that
/// an end gives up to a disk that has stopped answering, or a process that is killed on the way, leaves the old
/// version as it was, and nothing of the old version is written through or mixed with the new. A link of the new
/// version must be relative and point inside the program folder as it is installed; the new version is checked whole
/// before anything is copied.
class ProgramFolder
{
public:
    /// `path` is the folder as the install was told it; a link there is the user's own and is followed once.
    explicit ProgramFolder(const std::filesystem::path& path);

    /// Makes the folder hold what `source` holds, with modes that `corvane::archive::FileModes` allows.
    /// On failure `error` tells why, and the folder is as it was.
    bool replaceWith(const std::filesystem::path& source, std::string& error) const;

private:
    bool check(const std::filesystem::path& source, std::string& error) const;
    bool copyTo(const std::filesystem::path& source, const std::filesystem::path& copy, std::string& error) const;
    bool copyEntry(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) const;
    /// Copies that an earlier install left beside the folder when it was stopped.
    void removeLeftCopies() const;
    std::string copyPrefix() const;

    std::filesystem::path m_root;
};

} // namespace SoftwareUpdate
