#pragma once

#include <cstdint>
#include <string>

namespace corvane::DiskSpaceInfo {

/// Whether this user may write more than `bytes` to the volume on which `path` lies, or would lie once its folders
/// are made. Throws `std::runtime_error` when the volume cannot be measured.
bool availableDiskSpaceMoreThan(const std::string& path, std::uint64_t bytes);

} // namespace corvane::DiskSpaceInfo
