#pragma once

#include <chrono>
#include <functional>
#include <string>

// What the benchmarks measure and print. A missed goal is shown, but is no failure: that is kept for wrong results.
//
// Each figure is one line of the standard output, and nothing else goes there. A benchmark started with `--quick`
// takes small sizes and one round of everything, and judges no goal: the test suite runs each benchmark so, to see
// that it still runs to its end and prints every figure.

namespace measure {

using Work = std::function<void()>;

/// Reads the benchmark's command line. Call it first.
void readArguments(int argc, char** argv);

/// Whether this is a quick run.
bool quick();

/// `full`, or `small` in a quick run.
template <class Value>
Value sized(Value full, Value small)
{
    return quick() ? small : full;
}

/// A count as people write it, with a comma between thousands: "20,000".
std::string counted(long long count);

/// How long `work` takes by the clock on the wall.
double seconds(const Work& work);

/// By how many megabytes the process's resident memory grows at its peak during `work`.
double addedMegabytes(const Work& work);

/// The peak of the process's resident memory during `work`, in megabytes.
double peakMegabytes(const Work& work);

struct Comparison
{
    /// Of the best round of each.
    double seconds;
    double yardstickSeconds;
    /// How often a round ran each of the two.
    int repetitions = 1;
};

/// Runs the two in turns, `rounds` times, one round in a quick run, and takes the best time of each. `tidyUp`
/// follows every run and is not timed.
Comparison compare(
    const Work& work, const Work& yardstick, int rounds = 3, const Work& tidyUp = [] {});

/// The same for work so short that one run of it says more of the clock and the moment than of the work: a round
/// repeats each as often as the yardstick needs to take at least `shortestRound`.
Comparison compareRepeated(const Work& work, const Work& yardstick, int rounds,
                           std::chrono::duration<double> shortestRound);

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
