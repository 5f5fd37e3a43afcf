#pragma once

#include "Wait.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace support {

/// Marks in a child's output the moment at which it begins to quit, for `runChildCase` to time the rest of its end.
void markQuitting();

/// How one run of a child case ended.
struct ChildEnd
{
    /// Nullopt where the child was still running after the patience of a wait, and was ended.
    std::optional<int> exitCode;
    std::string output;
    std::string errors;
    /// From `markQuitting` to the end of the process; nullopt where the child never marked it.
    std::optional<std::chrono::milliseconds> quit;
};

/// Runs this test program again in a process of its own, with the variables `environment` ("NAME=value") set and only
/// the cases that `filter` names, and waits for its end, for as long as `timeout` at most.
ChildEnd runChildCase(const std::vector<std::string>& environment, const std::string& filter,
                      std::chrono::milliseconds timeout = patience);

} // namespace support
