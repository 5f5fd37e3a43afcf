#pragma once

#include <cstdint>
#include <span>

namespace Multimedia {

/// An open stream to the default sound device, in the device's own format. Failures are `std::runtime_error`s.
/// Each thread may have its own.
class AudioOutput
{
public:
    AudioOutput();
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    int sampleRate() const { return m_sampleRate; }
    int channelCount() const { return m_channelCount; }

    /// Plays interleaved samples and returns when they have been heard.
    void play(std::span<const std::int16_t> samples);

private:
    void open();

    void* m_stream = nullptr;
    int m_sampleRate = 0;
    int m_channelCount = 0;
};

} // namespace Multimedia
