#pragma once

#include <filesystem>
#include <string>

namespace SoftwareUpdate {

/// The installed program's folder, which an update replaces with the folder of the new version. Runs on the
/// installer's worker thread.
///
/// Whatever the old version left in the folder is not trusted: a name there that is a link is replaced, never
/// written through, and what the new version does not hold is removed, so that the two never mix. A link of
/// the new version must be relative and point inside the program folder as it is installed; the new version
/// is checked whole before anything is changed.
class ProgramFolder
{
public:
    /// `path` is the folder as the install was told it; a link there is the user's own and is followed once.
    explicit ProgramFolder(const std::filesystem::path& path);

    /// Makes the folder hold what `source` holds, with modes that `corvane::archive::FileModes` allows.
    /// On failure `error` tells why; a failure before the first change leaves the folder as it was.
    bool replaceWith(const std::filesystem::path& source, std::string& error) const;

private:
    bool check(const std::filesystem::path& source, std::string& error) const;
    bool copyEntry(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) const;
    bool removeStrays(const std::filesystem::path& source, const std::filesystem::path& folder,
                      std::string& error) const;

    std::filesystem::path m_root;
};

} // namespace SoftwareUpdate
