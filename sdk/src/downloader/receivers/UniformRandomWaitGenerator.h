#pragma once

#include <chrono>
#include <random>

namespace corvane::moderator {

/// A wait function for the moderator: each call draws a wait between two inclusive bounds.
class UniformRandomWaitGenerator
{
public:
    UniformRandomWaitGenerator(std::chrono::milliseconds minimum, std::chrono::milliseconds maximum)
        : m_engine(std::random_device()()), m_distribution(minimum.count(), maximum.count())
    {}

    std::chrono::milliseconds operator()() { return std::chrono::milliseconds(m_distribution(m_engine)); }

private:
    std::mt19937 m_engine;
    std::uniform_int_distribution<std::chrono::milliseconds::rep> m_distribution;
};

} // namespace corvane::moderator
