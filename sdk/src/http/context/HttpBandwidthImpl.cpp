/*
 * Keeps a running total of bytes, gives the sampler a timed sample of it for each event, and
 * compares the resulting window rate with the limit. One mutex guards the total, the sampler and
 * the limit.
 */
#include "context/HttpBandwidthImpl.h"

namespace corvane::http {

namespace {

constexpr std::uint64_t eventsPerRebase = 100'000;

} // namespace

std::shared_ptr<HttpBandwidth> HttpBandwidth::create()
{
    return std::make_shared<HttpBandwidthImpl>();
}

HttpBandwidthImpl::HttpBandwidthImpl(std::uint64_t minSamples, std::uint64_t maxSamples, double minWindow,
                                     double maxWindow)
    : m_sampler(minSamples, maxSamples, minWindow, maxWindow)
{}

void HttpBandwidthImpl::addEvent(std::uint64_t bytes)
{
    const std::lock_guard lock(m_mutex);
    // The total has to go on from the sampler's own rebased count, or the next sample would not
    // fit the ones before it.
    if (++m_events == eventsPerRebase) {
        m_sampler.rebase();
        m_total = m_sampler.newestSample().count;
        m_events = 0;
    }
    m_total += bytes;
    m_sampler.add({m_total, std::chrono::steady_clock::now()});
}

void HttpBandwidthImpl::setLimit(double bitsPerSecond)
{
    const std::lock_guard lock(m_mutex);
    m_limit = bitsPerSecond;
}

double HttpBandwidthImpl::limit() const
{
    const std::lock_guard lock(m_mutex);
    return m_limit;
}

bool HttpBandwidthImpl::isLimitReached() const
{
    const std::lock_guard lock(m_mutex);
    // While there is no rate yet, zero is compared, which stays below a positive limit.
    return m_sampler.statistics().windowRate.value_or(0) >= m_limit;
}

} // namespace corvane::http
