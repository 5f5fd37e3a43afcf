#include <corvane/runtime/RateSampler.h>

#include <utility>

namespace corvane {

namespace {

constexpr double bitsPerByte = 8;

double secondsBetween(const RateSample& earlier, const RateSample& later)
{
    return std::chrono::duration<double>(later.time - earlier.time).count();
}

double rate(const RateSample& earlier, const RateSample& later)
{
    // The count falls across a rebase.
    if (later.time == earlier.time || later.count < earlier.count)
        return 0;
    return static_cast<double>(later.count - earlier.count) * bitsPerByte / secondsBetween(earlier, later);
}

std::optional<double> sum(std::optional<double> left, std::optional<double> right)
{
    if (!left && !right)
        return std::nullopt;
    return left.value_or(0) + right.value_or(0);
}

} // namespace

RateStatistics operator+(const RateStatistics& left, const RateStatistics& right)
{
    return {left.total + right.total, sum(left.windowRate, right.windowRate), sum(left.lastRate, right.lastRate)};
}

RateSampler::RateSampler(std::uint64_t minSamples, std::uint64_t maxSamples, double minWindow, double maxWindow)
    : m_limits{minSamples, maxSamples, minWindow, maxWindow}
{}

RateSampler::RateSampler(RateSampler&& other)
    : m_limits(other.m_limits),
      m_statistics(other.m_statistics),
      m_latest(other.m_latest),
      m_previous(other.m_previous),
      m_window(std::exchange(other.m_window, {}))
{}

void RateSampler::add(RateSample sample)
{
    const std::lock_guard lock(m_mutex);
    m_previous = std::exchange(m_latest, sample);
    m_statistics.total = sample.count;
    m_window.push_back(sample);
    while (isOverfull())
        m_window.pop_front();

    if (isReady()) {
        m_statistics.windowRate = windowRate();
        m_statistics.lastRate = lastRate();
    }
}

void RateSampler::rebase()
{
    const std::lock_guard lock(m_mutex);
    if (m_window.empty())
        return;
    const std::uint64_t base = m_window.front().count;
    for (RateSample& sample : m_window)
        sample.count -= base;
}

RateStatistics RateSampler::statistics() const
{
    const std::lock_guard lock(m_mutex);
    return m_statistics;
}

bool RateSampler::empty() const
{
    return size() == 0;
}

std::size_t RateSampler::size() const
{
    const std::lock_guard lock(m_mutex);
    return m_window.size();
}

RateSample RateSampler::newestSample() const
{
    const std::lock_guard lock(m_mutex);
    return m_window.empty() ? RateSample() : m_window.back();
}

double RateSampler::span() const
{
    return secondsBetween(m_window.front(), m_latest);
}

bool RateSampler::isReady() const
{
    return m_window.size() > 1 && (m_window.size() >= m_limits.minSamples || span() >= m_limits.minWindow);
}

bool RateSampler::isOverfull() const
{
    return m_window.size() > m_limits.maxSamples || (!m_window.empty() && span() > m_limits.maxWindow);
}

double RateSampler::windowRate() const
{
    return rate(m_window.front(), m_latest);
}

double RateSampler::lastRate() const
{
    return rate(m_previous, m_latest);
}

} // namespace corvane
