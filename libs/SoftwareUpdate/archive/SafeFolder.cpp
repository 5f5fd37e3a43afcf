#include "SafeFolder.h"

#include "FileModes.h"

#include <corvane/utils/Format.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace corvane::archive {

namespace fs = std::filesystem;

namespace {

bool isAbsoluteName(const std::string& name)
{
    const bool driveLetter = name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]));
    return name.front() == '/' || name.front() == '\\' || driveLetter;
}

/// The components of a name that uses either separator, without empty and "." ones.
std::optional<fs::path> relativePath(const std::string& name)
{
    fs::path relative;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find_first_of("/\\", start), name.size());
        const std::string component = name.substr(start, end - start);
        if (component == ".." || component.size() > SafeFolder::maxComponentLength)
            return std::nullopt;
        if (!component.empty() && component != ".")
            relative /= component;
        start = end + 1;
    }
    if (relative.empty())
        return std::nullopt;
    return relative;
}

/// True when the ".." of a link target all come first, so that walking it lexically is what the system does.
bool hasLeadingUpLevelsOnly(const fs::path& target)
{
    bool down = false;
    for (const fs::path& component : target) {
        if (component == "..") {
            if (down)
                return false;
        } else if (component != ".") {
            down = true;
        }
    }
    return true;
}

/// Creates the missing folders of `path` with the folder mode, which the umask narrows further.
std::error_code createFolders(const fs::path& path)
{
    fs::path walked;
    for (const fs::path& component : path) {
        walked /= component;
        if (::mkdir(walked.c_str(), static_cast<mode_t>(FileModes::folder())) == 0)
            continue;
        if (errno != EEXIST)
            return {errno, std::generic_category()};
        std::error_code code;
        if (!fs::is_directory(walked, code))
            return code ? code : std::make_error_code(std::errc::not_a_directory);
    }
    return {};
}

/// The folder that a link at `place` (relative to the output folder) must stay in. A package holds its
/// program in a folder of its own, which becomes the program folder, so a link inside it that reaches out
/// would point beside the installed program.
fs::path linkBoundary(const fs::path& root, const fs::path& place)
{
    return std::distance(place.begin(), place.end()) > 1 ? root / *place.begin() : root;
}

} // namespace

SafeFolder::SafeFolder(fs::path root) : m_root(std::move(root)) {}

std::optional<fs::path> SafeFolder::entryPath(const std::string& name, std::string& error) const
{
    if (name.empty() || name.size() > maxNameLength || isAbsoluteName(name)) {
        error = format("unsafe entry name '%1%'", name);
        return std::nullopt;
    }
    const std::optional<fs::path> relative = relativePath(name);
    if (!relative) {
        error = format("unsafe entry name '%1%'", name);
        return std::nullopt;
    }
    if (isLinkBelowRoot(*relative, false)) {
        error = format("entry '%1%' leads through a link", name);
        return std::nullopt;
    }
    return m_root / *relative;
}

bool SafeFolder::makeDirectories(const fs::path& path, std::string& error) const
{
    if (isLinkBelowRoot(path.lexically_relative(m_root), true)) {
        error = format("can't create directory '%1%', error: a link is in its place", path.string());
        return false;
    }
    const std::error_code code = createFolders(path);
    if (code) {
        error =
            format("can't create directory '%1%', error: %2%:%3%", path.string(), code.category().name(), code.value());
        return false;
    }
    return true;
}

bool SafeFolder::makeLink(const fs::path& path, const std::string& target, std::string& error) const
{
    const fs::path targetPath(target);
    if (!isLinkWithin(path, targetPath, linkBoundary(m_root, path.lexically_relative(m_root)))) {
        error = format("link '%1%' points outside the folder: '%2%'", path.string(), target);
        return false;
    }
    if (!makeDirectories(path.parent_path(), error))
        return false;
    std::error_code code;
    fs::remove(path, code);
    fs::create_symlink(targetPath, path, code);
    if (code) {
        error = format("can't create link '%1%', error: %2%", path.string(), code.message());
        return false;
    }
    return true;
}

bool SafeFolder::isLinkWithin(const fs::path& link, const fs::path& target, const fs::path& boundary)
{
    if (target.empty() || target.is_absolute() || !hasLeadingUpLevelsOnly(target))
        return false;
    const fs::path resolved = (link.parent_path() / target).lexically_normal().lexically_relative(boundary);
    return !resolved.empty() && *resolved.begin() != "..";
}

bool SafeFolder::isLinkBelowRoot(const fs::path& relative, bool withLast) const
{
    fs::path walked = m_root;
    const auto last = std::prev(relative.end());
    for (auto component = relative.begin(); component != relative.end(); ++component) {
        if (component == last && !withLast)
            break;
        walked /= *component;
        std::error_code code;
        if (fs::is_symlink(fs::symlink_status(walked, code)))
            return true;
    }
    return false;
}

} // namespace corvane::archive
