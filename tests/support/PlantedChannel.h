#pragma once

#include <filesystem>

namespace support {

/// A socket that listens in `folder` where a start of the program looks for its running copy, and the lock that the
/// running copy holds there, as another user of the machine can make them. It takes no message: a start that
/// connected to it would wait for an answer, then end and leave its arguments behind.
class PlantedChannel
{
public:
    explicit PlantedChannel(const std::filesystem::path& folder);
    ~PlantedChannel();
    PlantedChannel(const PlantedChannel&) = delete;
    PlantedChannel& operator=(const PlantedChannel&) = delete;

    /// Whether it listens and holds the lock.
    bool planted() const { return m_planted; }
    /// Whether a start has connected to it since the last call.
    bool reached() const;

private:
    int m_socket;
    int m_lock;
    bool m_planted = false;
};

} // namespace support
