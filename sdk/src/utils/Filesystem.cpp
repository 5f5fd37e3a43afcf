/*
 * Cleans and shortens file names, finds free paths for them, and creates, opens, reads and writes
 * files. generateFilePath filters the name and extension, then asks cropFileName for candidates
 * until one is free; generatePartFilePath picks a random name beside the target or, failing that,
 * in the temp folder. createFile goes through openFile, which makes the parent folders before it
 * opens anything. Failures come back as empty strings, false, null handles or error codes, and
 * some are logged as warnings too. Lengths are measured in two ways: UTF-16 units for a name,
 * bytes for the name and the whole path.
 */
#include <corvane/utils/Filesystem.h>

#include <corvane/utils/Ascii.h>
#include <corvane/utils/Encoding.h>
#include <corvane/utils/Format.h>
#include <corvane/utils/Log.h>
#include <corvane/utils/Regex.h>
#include <corvane/utils/Text.h>

#include <boost/filesystem/operations.hpp>

#include <array>
#include <filesystem>

namespace corvane::filesystem {

namespace {

namespace fs = std::filesystem;

constexpr int maxFileIndex = 10000;
constexpr std::string_view partExtension = ".part";
/// White space, and the dots that would hide a file or that a copy onto another file system may drop.
constexpr std::string_view trimmedAtEdges = " \t\n\v\f\r.";

// Counts UTF-16 units, neither bytes nor characters: most emoji take 4 bytes in UTF-8 but count 2
// here.
int wideLength(std::string_view text)
{
    return static_cast<int>(utf8ToWide(text).size());
}

std::string withLeadingDot(std::string_view extension)
{
    return (extension.empty() || extension.starts_with('.') ? "" : ".") + std::string(extension);
}

std::string replaceRunsBySpace(std::string_view text, std::string_view characters)
{
    std::string result;
    bool inRun = false;
    for (const char c : text) {
        const bool replaced = characters.find(c) != std::string_view::npos;
        if (!replaced || !inRun)
            result += replaced ? ' ' : c;
        inRun = replaced;
    }
    return result;
}

/// No value when the name would lose its first character.
std::optional<std::string> tryCrop(std::u16string_view name, int count)
{
    // One unit more than count is dropped to make room for the '~': 10 units cropped by 3 keep 6,
    // and come to 7 with the mark.
    const auto kept = std::ssize(name) - count - 1;
    if (kept < 1 || (kept < 2 && isHighSurrogate(name.front())))
        return std::nullopt;
    // The conversion drops the first half of a pair that the cut has split.
    return wideToUtf8(name.substr(0, kept)) + '~';
}

/// Crops by `count` units, and by as many more as it takes to get down to `maxBytes`.
std::string cropToBytes(const std::string& name, int count, std::ptrdiff_t maxBytes)
{
    if (count <= 0 && std::ssize(name) <= maxBytes)
        return name;
    const std::u16string wide = utf8ToWide(name);
    // Starts from zero even when the name is short enough in units, because it can still be too
    // long in bytes: one unit may take up to 3 bytes in UTF-8.
    for (count = std::max(count, 0); const auto cropped = tryCrop(wide, count); ++count) {
        if (std::ssize(*cropped) <= maxBytes)
            return *cropped;
    }
    // No crop fits, so the name comes back whole and may exceed the limit. partPathIn and
    // createFile therefore check the length of the finished path.
    return name;
}

/// A link that leads nowhere takes its name too: writing to it would create a file somewhere else.
bool isTaken(const std::string& path)
{
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

/// Empty unless the path keeps to the limit with enough of its random name to tell it from other downloads.
std::string partPathIn(const fs::path& folder)
{
    constexpr std::string_view shortestName = "0000-0000~.part";
    const std::string path = cropFileName(folder / generateUniquePath(), partExtension);
    // A cropped name has to keep nine characters of the random part before "~.part", 15 in all.
    // The empty path that cropFileName returns for an overlong folder fails this test as well.
    const bool usable =
        std::ssize(path) <= maxPathLength() && fs::path(path).filename().string().size() >= shortestName.size();
    return usable ? path : std::string();
}

std::error_code makeDirectories(const std::string& path)
{
    // Something other than a folder in this place is reported as an error instead of being taken
    // for the folder.
    if (filesystem::exists(path))
        return isDirectory(path) ? std::error_code() : std::make_error_code(std::errc::not_a_directory);

    std::error_code error;
    fs::create_directories(path, error);
    // Another thread may have made the folder meanwhile.
    if (!error || isDirectory(path))
        return {};
    writeLog(Severity::Warning, safeFormat("Cannot create directories: %1%. Error: %2%", path, error.message()));
    return error;
}

std::error_code makeParentDirectories(const std::string& path)
{
    std::error_code error;
    // Made absolute first, since a bare "a.txt" has an empty parent path, from which no folder
    // could be created.
    const fs::path absolute = fs::absolute(path, error);
    return error ? error : makeDirectories(absolute.parent_path());
}

} // namespace

std::string filterInvalidSymbols(std::string_view name, bool directory)
{
    std::string filtered(name);
    std::erase_if(filtered, [](char c) { return c == ':' || c == '?' || c == '\0'; });
    filtered = replaceRunsBySpace(withoutInvisibleControls(filtered), "*/|\"<>\n\t\r\\");
    if (directory)
        filtered = replaceRunsBySpace(filtered, ".");
    return std::string(ascii::trim(filtered, trimmedAtEdges));
}

std::string trimFileNameIndex(std::string_view name)
{
    // Takes off every index at the end, so "clip (1) (2)" gives "clip", while "clip (1) b" keeps
    // its number.
    return std::string(ascii::trim(regexReplace(name, R"((\s*\(\d+\))+$)", "")));
}

std::string cropBaseName(std::string_view name, int count)
{
    // The '~' is counted in: "abcdef" cropped by 2 gives "abc~". A name too short to crop comes
    // back unchanged.
    const auto cropped = count > 0 ? tryCrop(utf8ToWide(name), count) : std::nullopt;
    return cropped.value_or(std::string(name));
}

// Cuts the name but never the tail. If the limit were 20, a name of 18 ASCII characters with a
// tail of 5 would be 3 over: 14 characters stay, the '~' makes 15, and the tail brings it to 20.
std::string cropFileName(const std::string& path, std::string_view tail)
{
    const std::string name = fs::path(path).filename();
    const std::string folder = path.substr(0, path.size() - name.size());
    if (std::ssize(folder) > maxPathLength())
        return {};
    // The name is cut by UTF-16 units for its own limit, and further for the bytes left in the name and the path.
    const int unitsOver = wideLength(name) + wideLength(tail) - maxFileNameLength();
    const std::ptrdiff_t bytesLeft =
        std::min<std::ptrdiff_t>(maxFileNameLength(), maxPathLength() - std::ssize(folder)) - std::ssize(tail);
    return folder + cropToBytes(name, unitsOver, bytesLeft).append(tail);
}

// Only builds a name from random hexadecimal digits; nothing is looked up or created on disk.
std::string generateUniquePath(std::string_view extension)
{
    return boost::filesystem::unique_path("%%%%-%%%%-%%%%-%%%%").string() + withLeadingDot(extension);
}

std::string generateFilePath(const std::string& directory, std::string_view baseName, std::string_view extension)
{
    // Extensions come from the network as well.
    const std::string suffix = withLeadingDot(filterInvalidSymbols(extension));
    const std::string name = filterInvalidSymbols(baseName);
    std::error_code error;
    const std::string target = fs::absolute(fs::path(directory) / (name.empty() ? generateUniquePath() : name), error);
    if (error)
        return {};

    for (int index = 0; index <= maxFileIndex; ++index) {
        // The index belongs to the tail, so cropping a long name cannot remove it: "clip.mp4" is
        // followed by "clip (1).mp4". For an overlong folder the candidate is empty, counts as
        // free and is returned as the failure value.
        std::string candidate = cropFileName(target, index == 0 ? suffix : " (" + std::to_string(index) + ")" + suffix);
        if (!isTaken(candidate))
            return candidate;
    }
    return {};
}

std::string generatePartFilePath(const std::string& targetPath)
{
    std::string path = partPathIn(fs::path(targetPath).parent_path());
    if (path.empty())
        path = partPathIn(fs::temp_directory_path());
    if (path.empty()) {
        writeLog(
            Severity::Warning,
            safeFormat("Cannot generate part file path for: %1%. Path too long even for temp directory.", targetPath));
    }
    return path;
}

bool exists(const std::string& path)
{
    boost::system::error_code ignored;
    return exists(path, ignored);
}

bool exists(const std::string& path, boost::system::error_code& error)
{
    // A missing file leaves the error clear, so a caller can tell "not there" from "could not be
    // looked up".
    std::error_code statusError;
    const bool found = fs::exists(path, statusError);
    error.assign(statusError.value(), boost::system::generic_category());
    return found;
}

bool isDirectory(const std::string& path)
{
    std::error_code ignored;
    return fs::is_directory(path, ignored);
}

bool createDirectories(const std::string& path)
{
    return !makeDirectories(path);
}

bool createParentDirectories(const std::string& path)
{
    return !makeParentDirectories(path);
}

bool isLinkLeadingOut(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_symlink(path, error))
        return false;
    // Both sides are resolved, so a folder that is itself reached through a link still compares
    // equal. A link from /a/x to an existing /a/y stays inside, one to an existing /b/y leads out,
    // and a target that cannot be resolved counts as leading out.
    const fs::path folder = fs::weakly_canonical(fs::absolute(path).parent_path(), error);
    const fs::path target = fs::weakly_canonical(path, error);
    return error || target.parent_path() != folder;
}

bool createFile(const std::string& path)
{
    boost::system::error_code ignored;
    return createFile(path, ignored);
}

bool createFile(const std::string& path, boost::system::error_code& error)
{
    if (const auto length = std::ssize(path); length > maxPathLength()) {
        error = make_error_code(boost::system::errc::filename_too_long);
        writeLog(Severity::Warning,
                 safeFormat("Cannot create file: %1%. Path too long (%2% > %3%)", path, length, maxPathLength()));
        return false;
    }

    // openFile writes this only on failure, so the initial 0 is what reports success.
    unsigned errorNumber = 0;
    // The mode "w+" empties a file that already exists. The handle is a temporary, so the file is
    // closed again at once.
    const bool created = openFile(path, "w+", &errorNumber) != nullptr;
    error.assign(static_cast<int>(errorNumber), boost::system::generic_category());
    if (!created) {
        writeLog(Severity::Warning,
                 safeFormat("Cannot create file: %1%. Error %2%: %3%", path, errorNumber, error.message()));
    }
    return created;
}

FileHandle openFile(const std::string& path, const std::string& mode, unsigned* errorNumber)
{
    int failure = makeParentDirectories(path).value();
    if (failure == 0) {
        // "e" keeps the file from the programs that the application starts.
        if (std::FILE* stream = std::fopen(path.c_str(), (mode + 'e').c_str()))
            return {stream, &std::fclose};
        failure = errno;
    }
    if (errorNumber)
        *errorNumber = failure;
    return nullptr;
}

std::vector<char> readAll(std::FILE* stream)
{
    std::vector<char> bytes;
    std::array<char, 16384> block;
    // A null stream gives no bytes. A count of 0 ends the loop, and a short last block adds only
    // the bytes that were read.
    while (const std::size_t count = stream ? std::fread(block.data(), 1, block.size(), stream) : 0)
        bytes.insert(bytes.end(), block.begin(), block.begin() + count);
    return bytes;
}

bool writeAll(std::span<const char> bytes, std::FILE* stream)
{
    // The bytes are written as a single item, so a partial write counts as 0 items and gives
    // false. Empty input is handled first because fwrite returns 0 for it, which would look like a
    // failure.
    return stream && (bytes.empty() || std::fwrite(bytes.data(), bytes.size(), 1, stream) == 1);
}

} // namespace corvane::filesystem
