#pragma once

#include "UnpackBudget.h"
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
    ZipTooLarge = 7, ///< the entries hold more than the limits allow
    ZipDiskFull = 8, ///< the disk has no room for what the entries hold
};

/// Unpacks a whole zip archive into an existing folder, on the calling thread. Entries may only land
/// inside the folder: absolute names, "..", links pointing outside and writes through links are refused.
/// The run stops once the entries hold more than `limits` allow. Paths are UTF-8.
int extractZip(minizipcxx::UnzipDelegate& delegate, const std::string& archivePath, const std::string& outputFolder,
               const UnpackBudget::Limits& limits = {});

} // namespace corvane::archive
