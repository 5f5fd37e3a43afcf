#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace corvane::archive {

/// The output folder of one extraction. Every entry of a package passes through it, so that no name, link
/// or earlier entry can make a write land outside the folder: packages come from the network.
///
/// A refusal sets `error` to a text for the delegate; the callers end the run with their code for a file
/// that cannot be created.
class SafeFolder
{
public:
    /// Longer names do not fit the reading buffer of a zip entry.
    static constexpr std::size_t maxNameLength = 1023;
    static constexpr std::size_t maxComponentLength = 255;

    explicit SafeFolder(std::filesystem::path root);

    /// The entry's path below the folder, for a name with "/" (or "\") separators. Refuses a name that is
    /// empty or too long, absolute, holds ".." or too long a component, or leads through a link.
    std::optional<std::filesystem::path> entryPath(const std::string& name, std::string& error) const;
    /// Creates a folder entry and its missing ancestors, with `FileModes::folder`; an existing link in its
    /// place is refused.
    bool makeDirectories(const std::filesystem::path& path, std::string& error) const;
    /// Makes a link entry when its target is relative and stays inside the folder; a link below a top
    /// folder (the program folder of a package) must stay inside that top folder.
    bool makeLink(const std::filesystem::path& path, const std::string& target, std::string& error) const;

    /// Whether a link at `link` with `target` resolves inside `boundary`: the target must be relative, with
    /// all its ".." first, so that walking it lexically is what the system does.
    static bool isLinkWithin(const std::filesystem::path& link, const std::filesystem::path& target,
                             const std::filesystem::path& boundary);

private:
    bool isLinkBelowRoot(const std::filesystem::path& relative, bool withLast) const;

    std::filesystem::path m_root;
};

} // namespace corvane::archive
