#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::ffmpeg {

/// A short sound, whole in memory.
struct Sound
{
    int sampleRate = 0;
    int channelCount = 0;
    std::vector<std::int16_t> samples; ///< Interleaved.
};

/// Decodes the main audio stream of a file and resamples it. Throws `Error`.
Sound decodeSound(const std::string& path, int sampleRate, int channelCount);

} // namespace corvane::ffmpeg
