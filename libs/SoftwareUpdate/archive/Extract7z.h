#pragma once

#include "DecodeDelegate.h"

#include <string>

namespace corvane::archive {

/// Result codes of `extract7z`. The update manager tells cancellation from failure by them.
enum SevenZipResult
{
    SevenZipDone = 0,
    SevenZipCancelled = 1,
    SevenZipReadError = 2,   ///< cannot be opened, its headers cannot be read or an entry not decoded
    SevenZipCreateError = 3, ///< a folder or file cannot be created or written, or an entry is unsafe
    SevenZipFileSystemError = 5,
};

/// Unpacks a whole 7z archive into an existing folder, on the calling thread, one entry at a time.
/// Entries may only land inside the folder: absolute names, "..", links pointing outside and writes
/// through links are refused. Paths are UTF-8.
int extract7z(lzmacxx::DecodeDelegate& delegate, const std::string& archivePath, const std::string& outputFolder);

} // namespace corvane::archive
