#pragma once

#include <string>
#include <vector>

namespace measure {

/// Runs `command` to its end with its output thrown away, and gives the peak of its resident memory in megabytes.
/// Throws unless it exits with 0.
double childPeakMegabytes(const std::vector<std::string>& command);

} // namespace measure
