#pragma once

#include "UnzipDelegate.h"

#include <memory>
#include <string>

namespace corvane::archive {

/// Result codes of `extractZip`. The update manager tells cancellation from failure by them.
enum ZipResult
{
    ZipDone = 0,
    ZipException = 1,
    ZipReadError = 2,   ///< minizip failed, or an entry's CRC does not match
    ZipCreateError = 3, ///< a folder or file cannot be created, or an entry is unsafe
    ZipOpenError = 4,   ///< not a zip archive; no message is sent
    ZipCancelled = 5,
    ZipWriteError = 6,
};

/// Unpacks a whole zip archive into an existing folder, on the calling thread. Entries may only land
/// inside the folder: absolute names, "..", links pointing outside and writes through links are refused.
/// Paths are UTF-8.
int extractZip(minizipcxx::UnzipDelegate& delegate, const std::string& archivePath, const std::string& outputFolder);

} // namespace corvane::archive
