/*
 * Makes, fills and inspects the files that tests work on. What makes or writes throws on failure,
 * while what reads or walks a tree gives what it could get, since the tree may change under it.
 * `checksums` builds on `readFile`, so a file that cannot be opened counts as one without bytes.
 */
#include "Files.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

namespace support {

namespace fs = std::filesystem;

fs::path makeTemporaryFolder()
{
    std::string name = fs::temp_directory_path() / "XXXXXX";
    // Replaces the X's in place, so `name` then holds the folder's real path.
    if (!mkdtemp(name.data()))
        throw std::system_error(errno, std::generic_category(), "cannot make " + name);
    return name;
}

fs::path makeFreshHome()
{
    const fs::path home = makeTemporaryFolder();
    // Throws if the current home has no `.pki`.
    fs::copy(fs::path(std::getenv("HOME")) / ".pki", home / ".pki", fs::copy_options::recursive);
    return home;
}

std::string readFile(const fs::path& path)
{
    std::ostringstream content;
    content << std::ifstream(path, std::ios::binary).rdbuf();
    return std::move(content).str();
}

void writeFile(const fs::path& path, std::string_view content)
{
    fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    // Flushed within the check, so that a write that fails only when the buffer is emptied is
    // noticed too.
    if (!(file << content << std::flush))
        throw std::runtime_error("cannot write " + path.string());
}

std::vector<std::string> listFiles(const fs::path& folder)
{
    std::vector<std::string> files;
    // The program under test may rename or remove files while we look.
    std::error_code error;
    // An error ends the walk and keeps what was found so far; a missing folder gives an empty
    // list.
    for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        if (std::error_code gone; entry->is_regular_file(gone))
            files.push_back(entry->path().lexically_relative(folder));
    }
    std::ranges::sort(files);
    return files;
}

std::map<std::string, std::string> checksums(const fs::path& path)
{
    std::map<std::string, std::string> sums;
    const auto add = [&](const fs::path& entry) {
        // For `/a/b` the keys are `b`, `b/c` and so on.
        const std::string name = entry.lexically_relative(path.parent_path());
        std::error_code error;
        // The link itself is looked at, so a link to a folder is not entered as one.
        sums[name] = fs::is_directory(fs::symlink_status(entry, error))
                         ? "folder"
                         : std::to_string(std::hash<std::string>()(readFile(entry))) + " " +
                               std::to_string(fs::file_size(entry, error));
    };
    std::error_code error;
    if (!fs::exists(fs::symlink_status(path, error)))
        return sums;
    add(path);
    for (fs::recursive_directory_iterator entry(path, error), end; !error && entry != end; entry.increment(error))
        add(entry->path());
    return sums;
}

std::string randomBytes(std::size_t size, std::size_t seed)
{
    std::mt19937_64 generator(seed);
    std::string bytes(size, '\0');
    for (std::size_t offset = 0; offset < size; offset += sizeof(std::uint64_t)) {
        const std::uint64_t word = generator();
        // The last word is cut to fit: for 10 bytes, the second round copies min(8, 10 - 8) = 2.
        std::memcpy(bytes.data() + offset, &word, std::min(sizeof word, size - offset));
    }
    return bytes;
}

} // namespace support
