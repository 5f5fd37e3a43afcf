#pragma once

#include <corvane/http/context/HttpBandwidth.h>
#include <corvane/runtime/RateSampler.h>

namespace corvane::http {

/// The bandwidth statistic over a `RateSampler`, whose arguments it takes.
class HttpBandwidthImpl final : public HttpBandwidth
{
public:
    explicit HttpBandwidthImpl(std::uint64_t minSamples = 100, std::uint64_t maxSamples = 200, double minWindow = 1.0,
                               double maxWindow = 2.0);

    void start() override {}
    void stop() override {}
    void addEvent(std::uint64_t bytes) override;
    void setLimit(double bitsPerSecond) override;
    double limit() const override;
    bool isLimitReached() const override;

private:
    mutable std::mutex m_mutex;
    RateSampler m_sampler;
    /// Both count from the last rebase.
    std::uint64_t m_total = 0;
    std::uint64_t m_events = 0;
    double m_limit = noLimit;
};

} // namespace corvane::http
