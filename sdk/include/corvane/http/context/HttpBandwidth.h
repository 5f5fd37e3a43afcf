#pragma once

#include <cstdint>
#include <limits>
#include <memory>

namespace corvane::http {

/// Measures the rate at which the bodies of all downloads that share it arrive, and compares it with a limit.
/// Any thread may call.
class HttpBandwidth
{
public:
    static constexpr double noLimit = std::numeric_limits<double>::max();

    /// A statistic over the last one to two seconds, without a limit.
    static std::shared_ptr<HttpBandwidth> create();

    virtual ~HttpBandwidth() = default;

    virtual void start() = 0;
    virtual void stop() = 0;
    /// Counts newly received bytes.
    virtual void addEvent(std::uint64_t bytes) = 0;

    virtual void setLimit(double bitsPerSecond) = 0;
    virtual double limit() const = 0;
    void resetLimit() { setLimit(noLimit); }
    virtual bool isLimitReached() const = 0;
};

} // namespace corvane::http
