#pragma once

#include <boost/system/error_code.hpp>

#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// File names made from arbitrary titles, and the creation of files and folders. Paths and names are UTF-8. A whole
// path keeps to the bytes that Linux takes; a name also to as many UTF-16 units, and to the rules of Windows, so that
// a library can be copied to any disk. Any thread may call these functions. Failures are reported by the result.

namespace corvane::filesystem {

/// In bytes: PATH_MAX, 4,096, counts the terminating null.
constexpr int maxPathLength()
{
    return 4095;
}

/// In UTF-16 units and also in bytes.
constexpr int maxFileNameLength()
{
    return 255;
}

constexpr int maxSelectablePathLength()
{
    return 250;
}

constexpr int recommendedMaxPathLength()
{
    return 130;
}

/// Removes ":", "?", NUL and what `withoutInvisibleControls` removes, turns each run of other forbidden characters
/// (for a directory also of dots) into a space, and trims white space and dots at both ends, so that the name is not
/// a hidden one. The result may be empty.
std::string filterInvalidSymbols(std::string_view name, bool directory = false);

/// "Clip (1) (2)" becomes "Clip". A name that is nothing but an index stays.
std::string trimFileNameIndex(std::string_view name);

/// Shortens the name by `count` units, the "~" that marks the cut included.
/// A name that would lose its first character is returned unchanged.
std::string cropBaseName(std::string_view name, int count);

/// `path` + `tail`, with the file name of `path` shortened so that the whole keeps to the limits. The tail is never
/// cut. Empty when the folder alone is too long; over the limits when the name cannot be shortened enough.
std::string cropFileName(const std::string& path, std::string_view tail);

/// A random name such as "3f9a-07c2-b1d4-6e58", with the extension if one is given.
std::string generateUniquePath(std::string_view extension = {});

/// A path inside `directory` that does not exist yet: the filtered name (a random one if nothing is left of it),
/// numbered " (1)" to " (10000)" if need be, and cropped. Empty when there is none. The file is not created, so
/// two callers can be given the same path.
std::string generateFilePath(const std::string& directory, std::string_view baseName, std::string_view extension);

/// A random ".part" name beside the target or, if that folder's path is too long, in the temporary directory.
/// Empty when neither fits.
std::string generatePartFilePath(const std::string& targetPath);

/// False also when the status cannot be read; only that sets `error`.
bool exists(const std::string& path);
bool exists(const std::string& path, boost::system::error_code& error);

bool isDirectory(const std::string& path);

/// Whether `path` is a symbolic link whose target lies in another folder than the link itself: what is written through
/// it would land there, wherever that is. A link whose target cannot be told counts as one.
bool isLinkLeadingOut(const std::string& path);

/// True when the directory exists afterwards.
bool createDirectories(const std::string& path);
bool createParentDirectories(const std::string& path);

/// Creates an empty file and its folders. An existing file is truncated.
bool createFile(const std::string& path);
bool createFile(const std::string& path, boost::system::error_code& error);

/// Closes its stream with the last copy.
using FileHandle = std::shared_ptr<std::FILE>;

/// `fopen`, after creating the parent folders. On failure the handle is empty and `errorNumber` gets the `errno`.
FileHandle openFile(const std::string& path, const std::string& mode, unsigned* errorNumber = nullptr);

/// The bytes from the current position to the end, or to a read error (see `ferror`).
std::vector<char> readAll(std::FILE* stream);

bool writeAll(std::span<const char> bytes, std::FILE* stream);

} // namespace corvane::filesystem
