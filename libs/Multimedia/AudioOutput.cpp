#include "AudioOutput.h"

#include <portaudio.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>

namespace Multimedia {
namespace {

constexpr int stereo = 2;

/// PortAudio counts its users and lists its streams without a lock.
std::mutex libraryMutex;

void check(PaError error)
{
    if (error != paNoError && error != paOutputUnderflowed)
        throw std::runtime_error(Pa_GetErrorText(error));
}

} // namespace

AudioOutput::AudioOutput()
{
    const std::lock_guard lock(libraryMutex);
    check(Pa_Initialize());
    try {
        open();
    } catch (...) {
        Pa_Terminate();
        throw;
    }
}

AudioOutput::~AudioOutput()
{
    const std::lock_guard lock(libraryMutex);
    Pa_CloseStream(m_stream);
    Pa_Terminate();
}

void AudioOutput::open()
{
    const PaDeviceInfo* device = Pa_GetDeviceInfo(Pa_GetDefaultOutputDevice());
    if (!device)
        throw std::runtime_error("no sound device");
    m_sampleRate = static_cast<int>(device->defaultSampleRate);
    m_channelCount = std::min(stereo, device->maxOutputChannels);
    check(Pa_OpenDefaultStream(&m_stream, 0, m_channelCount, paInt16, m_sampleRate, paFramesPerBufferUnspecified,
                               nullptr, nullptr));
}

void AudioOutput::play(std::span<const std::int16_t> samples)
{
    check(Pa_StartStream(m_stream));
    check(Pa_WriteStream(m_stream, samples.data(), samples.size() / m_channelCount));
    check(Pa_StopStream(m_stream));
}

} // namespace Multimedia
