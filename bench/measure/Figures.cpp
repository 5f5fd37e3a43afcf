/*
 * Times work against a yardstick, reads the process's memory figures from Linux's /proc and prints
 * the results beside their goals. `readArguments` comes first, because the quick flag it sets cuts
 * the comparisons to one round and leaves goals unjudged. The comparisons return the best times of
 * both sides, and the printing functions turn these into a ratio, where less than 1 means that the
 * work was faster than its yardstick. The flag is a plain variable without a lock, so it has to be
 * set before other threads ask for it.
 */
#include "Figures.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <string_view>

namespace measure {

namespace {

bool g_quick = false;

// The kernel gives these fields in units of 1024 bytes, and the result is in millions of bytes:
// "VmRSS: 123456 kB" becomes about 126.4. The conversion skips the blanks before the number and
// stops at the unit.
double statusMegabytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(field))
            return std::stod(line.substr(field.size())) * 1024 / 1e6;
    }
    throw std::runtime_error("The process's status has no " + field);
}

// Ends the line that its caller left open. A figure equal to its goal has met it.
void printGoal(double figure, double goal)
{
    const char* verdict = figure <= goal ? "met" : "MISSED";
    std::printf("  goal %g: %s\n", goal, quick() ? "not judged in a quick run" : verdict);
    std::fflush(stdout);
}

} // namespace

void readArguments(int argc, char** argv)
{
    for (int index = 1; index < argc; ++index) {
        if (std::string_view(argv[index]) != "--quick") {
            std::fprintf(stderr, "Unknown argument \"%s\". The only one is --quick.\n", argv[index]);
            std::exit(2);
        }
        g_quick = true;
    }
}

bool quick()
{
    return g_quick;
}

std::string counted(long long count)
{
    std::string digits = std::to_string(count < 0 ? -count : count);
    // Works from the right, so earlier insertions do not shift later ones: 1234567 has commas put
    // in at 4 and then at 1, giving 1,234,567. The position is signed because it drops below zero
    // at the end, here to -2.
    for (auto position = static_cast<std::ptrdiff_t>(digits.size()) - 3; position > 0; position -= 3)
        digits.insert(static_cast<std::size_t>(position), ",");
    return count < 0 ? "-" + digits : digits;
}

double seconds(const Work& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double addedMegabytes(const Work& work)
{
    double before = 0;
    const double peak = peakMegabytes([&] {
        // Read inside the measured call, after the peak has been reset, so both figures belong to
        // the same stretch of the run.
        before = statusMegabytes("VmRSS:");
        work();
    });
    return peak - before;
}

double peakMegabytes(const Work& work)
{
    constexpr int resetPeak = 5;
    // Writing 5 here makes Linux lower the peak to the present resident size. The temporary stream
    // is closed at the end of this statement, so the reset has taken place before the work starts.
    std::ofstream("/proc/self/clear_refs") << resetPeak;
    work();
    return statusMegabytes("VmHWM:");
}

// The two sides take turns, so that a slow spell of the machine tends to touch both. Each minimum
// is kept by itself and may come from a different round: 3 s and 2 s against 4 s and 5 s give 2
// and 4. `tidyUp` follows every turn, untimed.
Comparison compare(const Work& work, const Work& yardstick, int rounds, const Work& tidyUp)
{
    constexpr double never = std::numeric_limits<double>::infinity();
    Comparison best{never, never};
    for (int round = 0; round < (quick() ? 1 : rounds); ++round) {
        best.seconds = std::min(best.seconds, seconds(work));
        tidyUp();
        best.yardstickSeconds = std::min(best.yardstickSeconds, seconds(yardstick));
        tidyUp();
    }
    return best;
}

Comparison compareRepeated(const Work& work, const Work& yardstick, int rounds,
                           std::chrono::duration<double> shortestRound)
{
    // As many as the fastest of the yardstick's first runs needs, which also warm the caches and the allocator.
    double fastest = std::numeric_limits<double>::infinity();
    int repetitions = 0;
    // Suppose a round of 0.5 s and first runs of 0.2, 0.1 and 0.25 s: the loop stops after three,
    // and the fastest asks for 0.5 / 0.1 = 5 repetitions. A quick run leaves after one.
    for (double spent = 0; spent < shortestRound.count() && !(quick() && repetitions > 0); ++repetitions) {
        const double once = seconds(yardstick);
        fastest = std::min(fastest, once);
        spent += once;
    }
    repetitions = std::max(repetitions, static_cast<int>(std::ceil(shortestRound.count() / fastest)));
    if (quick())
        repetitions = 1;
    const auto repeated = [repetitions](const Work& once) {
        // Refers to the caller's work instead of copying it, which holds because both works
        // outlive the call to `compare`.
        return [&once, repetitions] {
            for (int repetition = 0; repetition < repetitions; ++repetition)
                once();
        };
    };
    Comparison best = compare(repeated(work), repeated(yardstick), rounds);
    // The times stay those of a whole round; both sides repeat equally often, so the ratio is
    // unaffected.
    best.repetitions = repetitions;
    return best;
}

void printRatio(const std::string& what, const Comparison& times, const std::string& yardstick, double goal)
{
    const double ratio = times.seconds / times.yardstickSeconds;
    const std::string repeated =
        times.repetitions > 1 ? ", " + counted(times.repetitions) + " runs of each in a round" : "";
    // No line break here, as `printGoal` completes the line.
    std::printf("%-44s %7.2f x %s (%.3f s against %.3f s%s)", what.c_str(), ratio, yardstick.c_str(), times.seconds,
                times.yardstickSeconds, repeated.c_str());
    printGoal(ratio, goal);
}

void printRatio(const std::string& what, double amount, double yardstick, const std::string& unit,
                const std::string& yardstickName, double goal)
{
    const double ratio = amount / yardstick;
    std::printf("%-44s %7.2f x %s (%.1f %s against %.1f %s)", what.c_str(), ratio, yardstickName.c_str(), amount,
                unit.c_str(), yardstick, unit.c_str());
    printGoal(ratio, goal);
}

void printAmount(const std::string& what, double amount, const std::string& unit, double goal)
{
    std::printf("%-44s %7.2f %s", what.c_str(), amount, unit.c_str());
    printGoal(amount, goal);
}

void printAmount(const std::string& what, double amount, const std::string& unit)
{
    // Without a goal nothing follows, so this one ends its own line.
    std::printf("%-44s %7.2f %s\n", what.c_str(), amount, unit.c_str());
    std::fflush(stdout);
}

} // namespace measure
