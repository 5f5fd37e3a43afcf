/*
 * Decodes the best audio stream of a file into one run of interleaved 16-bit samples at the
 * requested rate and channel count. Packets go from the splitter to the decoder, and its frames
 * through the resampler into the sound. The decoder is drained before the resampler, because its
 * last frames still have to be resampled.
 */
#include <corvane/ffmpeg/Sound.h>

#include <corvane/ffmpeg/Decoder.h>
#include <corvane/ffmpeg/Error.h>
#include <corvane/ffmpeg/Splitter.h>

extern "C" {
#include <libswresample/swresample.h>
}

namespace corvane::ffmpeg {
namespace {

/// Appends `input` in the sound's own format. A null input drains the resampler.
void append(Sound& sound, SwrContext& resampler, const AVFrame* input)
{
    const Frame output = makeFrame();
    output->format = AV_SAMPLE_FMT_S16;
    output->sample_rate = sound.sampleRate;
    av_channel_layout_default(&output->ch_layout, sound.channelCount);
    // The first call configures the resampler from the two frames. As the output has no buffer
    // yet, one is allocated for it.
    check(swr_convert_frame(&resampler, output.get(), input), "resample the sound");

    const auto* samples = reinterpret_cast<const std::int16_t*>(output->data[0]);
    // `nb_samples` counts per channel: 1024 in stereo append 2048 values.
    sound.samples.insert(sound.samples.end(), samples, samples + output->nb_samples * sound.channelCount);
}

} // namespace

Sound decodeSound(const std::string& path, int sampleRate, int channelCount)
{
    Splitter splitter(path);
    const AVStream& stream = splitter.bestStream(AVMEDIA_TYPE_AUDIO);
    Decoder decoder(stream);
    const std::unique_ptr<SwrContext, FreeWith<swr_free>> resampler(checkAllocated(swr_alloc()));

    Sound sound{sampleRate, channelCount};
    const auto onFrame = [&](Frame frame) { append(sound, *resampler, frame.get()); };
    while (const Packet packet = splitter.read()) {
        if (packet->stream_index == stream.index)
            decoder.decode(packet.get(), onFrame);
    }
    decoder.decode(nullptr, onFrame);
    // Without a single decoded frame the resampler was never configured and holds nothing to
    // drain.
    if (swr_is_initialized(resampler.get()))
        append(sound, *resampler, nullptr);
    return sound;
}

} // namespace corvane::ffmpeg
