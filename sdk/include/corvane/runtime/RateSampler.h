#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

namespace corvane {

/// A running total of bytes at one moment.
struct RateSample
{
    std::uint64_t count = 0;
    std::chrono::steady_clock::time_point time;
};

/// Rates are in bits per second, and absent until there were enough samples.
struct RateStatistics
{
    std::uint64_t total = 0;
    std::optional<double> windowRate;
    std::optional<double> lastRate;
};

/// The statistics of two transfers together; an absent rate counts as nothing.
RateStatistics operator+(const RateStatistics& left, const RateStatistics& right);

/// Turns running totals into transfer rates over a sliding window that is bounded by count and by age.
/// Any thread may call.
class RateSampler
{
public:
    /// Rates are computed from `minSamples` samples or a span of `minWindow` seconds on; the window keeps at most
    /// `maxSamples` samples and `maxWindow` seconds.
    RateSampler(std::uint64_t minSamples, std::uint64_t maxSamples, double minWindow, double maxWindow);
    RateSampler(RateSampler&& other);

    /// While the window is not ready, the rates keep their former values.
    void add(RateSample sample);
    /// Makes the counts in the window relative to the oldest, so that the caller's total can start again.
    void rebase();

    RateStatistics statistics() const;
    bool empty() const;
    std::size_t size() const;
    /// A zero sample if the window is empty.
    RateSample newestSample() const;

private:
    struct Limits
    {
        std::uint64_t minSamples;
        std::uint64_t maxSamples;
        double minWindow;
        double maxWindow;
    };

    double span() const;
    bool isReady() const;
    bool isOverfull() const;
    double windowRate() const;
    double lastRate() const;

    const Limits m_limits;
    mutable std::mutex m_mutex;
    RateStatistics m_statistics;
    RateSample m_latest;
    RateSample m_previous;
    std::deque<RateSample> m_window;
};

} // namespace corvane
