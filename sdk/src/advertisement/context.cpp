#include <corvane/advertisement/context.h>

#include <algorithm>
#include <ctime>

namespace corvane::advertisement::details {
namespace {

/// Advances a rand48 state and returns a number in [0, 1).
double nextFraction(std::uint64_t& state)
{
    constexpr std::uint64_t multiplier = 0x5DEECE66D;
    constexpr std::uint64_t increment = 0xB;
    constexpr std::uint64_t modulus = std::uint64_t{1} << 48;
    constexpr std::uint64_t range = std::uint64_t{1} << 31;

    state = (state * multiplier + increment) % modulus;
    return static_cast<double>(state / (modulus / range)) / range;
}

} // namespace

context::context() : context(static_cast<std::uint32_t>(std::time(nullptr))) {}

context::context(std::uint32_t seed) : generator(std::uint64_t{seed} << 16 | 0x330E) {}

std::shared_ptr<rotation> context::pick()
{
    std::uint32_t total = 0;
    for (const auto& entry : entries)
        total += entry->rate;
    if (total == 0)
        return nullptr;

    std::vector<double> runningSums;
    double sum = 0;
    for (const auto& entry : entries)
        runningSums.push_back(sum += static_cast<double>(entry->rate) / total);

    const auto chosen = std::ranges::lower_bound(runningSums, nextFraction(generator) * sum);
    return std::make_shared<rotation>(*entries[static_cast<std::size_t>(chosen - runningSums.begin())]);
}

} // namespace corvane::advertisement::details
