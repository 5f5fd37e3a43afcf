// Watermark removal beside a plain re-encoding with the same encoder settings.

#include <corvane/ffmpeg/VideoEncoder.h>
#include <corvane/watermark/WatermarkRemoverQueue.h>

#include <measure/Figures.h>
#include <support/Files.h>
#include <support/Process.h>
#include <support/clips/Clips.h>

namespace {

using namespace corvane::tiktokwatermarkremover;
using corvane::ffmpeg::VideoEncoder;
using Path = std::filesystem::path;

void removeWatermark(const Path& clip)
{
    const Path output = support::makeTemporaryFolder();
    WatermarkRemovingResult result;
    WatermarkRemoverQueue queue(support::bundledMasks());
    queue.add({clip, output / "clean.mp4", output / "cover.jpeg"}, [&](const auto& answer) { result = answer; })
        ->wait();
    if (result.code != WatermarkRemovingCode::Succeeded)
        throw std::runtime_error("the removal failed");
}

void reencode(const Path& clip)
{
    support::run({"ffmpeg", "-i", clip, "-c:a", "copy", "-preset", VideoEncoder::preset, "-crf",
                  VideoEncoder::rateFactor, support::makeTemporaryFolder() / "again.mp4"});
}

Path fourTimesAsLong(const Path& clip)
{
    const Path longer = support::makeTemporaryFolder() / "long.mp4";
    support::run({"ffmpeg", "-stream_loop", "3", "-i", clip, "-c", "copy", longer});
    return longer;
}

} // namespace

int main(int argc, char** argv)
{
    measure::readArguments(argc, argv);
    const Path clip = support::Clip{.width = 720, .height = 1280, .frames = measure::sized(250, 25)}.render();
    const Path longClip = fourTimesAsLong(clip);

    const double shortMemory = measure::addedMegabytes([&] { removeWatermark(clip); });
    const double longMemory = measure::addedMegabytes([&] { removeWatermark(longClip); });
    measure::printAmount("Memory for 40 s of video, against 10 s", longMemory / shortMemory, "times", 1.1);

    const auto times = measure::compare([&] { removeWatermark(clip); }, [&] { reencode(clip); });
    measure::printRatio(measure::sized("Cleaning 10 s of 720x1280 video", "Cleaning 1 s of 720x1280 video"), times,
                        "ffmpeg re-encoding it", 1.5);
}
