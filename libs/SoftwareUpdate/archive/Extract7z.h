#pragma once

#include "DecodeDelegate.h"
#include "UnpackBudget.h"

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
    SevenZipTooLarge = 6, ///< the entries hold more than the limits allow
    SevenZipDiskFull = 7, ///< the disk has no room for what the entries hold
};

/// Unpacks a whole 7z archive into an existing folder, on the calling thread, one entry at a time.
/// Entries may only land inside the folder: absolute names, "..", links pointing outside and writes
/// through links are refused. The run stops once the entries hold more than `limits` allow. Paths are UTF-8.
int extract7z(lzmacxx::DecodeDelegate& delegate, const std::string& archivePath, const std::string& outputFolder,
              const UnpackBudget::Limits& limits = {});

} // namespace corvane::archive
