#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace support {

/// Makes a new, empty folder. It goes with the sandbox.
std::filesystem::path makeTemporaryFolder();

/// Makes a home of its own for a child process, empty but for the web engine's trust in the sandbox's authority, which
/// it copies from the current home.
std::filesystem::path makeFreshHome();

/// The file's bytes; empty if it does not exist.
std::string readFile(const std::filesystem::path& path);

/// Writes the file and makes its folder. Throws on failure.
void writeFile(const std::filesystem::path& path, std::string_view content);

/// The files in and below `folder`, relative to it and sorted.
std::vector<std::string> listFiles(const std::filesystem::path& folder);

/// Every file and folder at and below `path`, relative to its parent, each with a checksum of its bytes (a folder
/// has none): compare two to see that nothing has moved or changed in between.
std::map<std::string, std::string> checksums(const std::filesystem::path& path);

/// Bytes that do not compress, the same for the same seed.
std::string randomBytes(std::size_t size, std::size_t seed = 1);

} // namespace support
