#pragma once

#include <functional>
#include <string>

// What the benchmarks measure and print. A missed goal is shown, but is no failure: that is kept for wrong results.

namespace measure {

using Work = std::function<void()>;

/// How long `work` takes by the clock on the wall.
double seconds(const Work& work);

/// By how many megabytes the process's resident memory grows at its peak during `work`.
double addedMegabytes(const Work& work);

struct Comparison
{
    double seconds;
    double yardstickSeconds;
};

/// Runs the two in turns and takes the best time of each. `tidyUp` follows every run and is not timed.
Comparison compare(
    const Work& work, const Work& yardstick, int rounds = 3, const Work& tidyUp = [] {});

/// Prints one line: both times, their ratio, and the most that it should be.
void printRatio(const std::string& what, const Comparison& times, const std::string& yardstick, double goal);

/// Prints one line for an amount beside its yardstick, in the same unit: both, their ratio, and the most that it
/// should be.
void printRatio(const std::string& what, double amount, double yardstick, const std::string& unit,
                const std::string& yardstickName, double goal);

/// Prints one line for a figure without a yardstick.
void printAmount(const std::string& what, double amount, const std::string& unit, double goal);

/// Prints one line for a figure that has no goal of its own.
void printAmount(const std::string& what, double amount, const std::string& unit);

} // namespace measure
