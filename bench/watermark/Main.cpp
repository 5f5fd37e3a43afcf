// Watermark removal beside a plain re-encoding with the same encoder settings, by ffmpeg.

#include <corvane/ffmpeg/VideoEncoder.h>
#include <corvane/watermark/WatermarkRemoverQueue.h>

#include <measure/Child.h>
#include <measure/Figures.h>
#include <support/Files.h>
#include <support/Process.h>
#include <support/clips/Clips.h>

#include <boost/format.hpp>

namespace {

using namespace corvane::tiktokwatermarkremover;
using corvane::ffmpeg::VideoEncoder;
using Path = std::filesystem::path;

// Turns a number of frames into seconds for the printed label.
constexpr double framesPerSecond = 25;

// Waits for the removal to end, so that its whole cost falls within the measured call. The queue
// and its masks are set up anew each time and count as well.
void removeWatermark(const Path& clip)
{
    const Path output = support::makeTemporaryFolder();
    WatermarkRemovingResult result;
    WatermarkRemoverQueue queue(support::bundledMasks());
    // The callback writes to a local variable through a reference, so the wait must come before
    // `result` is read and before the function returns.
    queue.add({clip, output / "clean.mp4", output / "cover.jpeg"}, [&](const auto& answer) { result = answer; })
        ->wait();
    if (result.code != WatermarkRemovingCode::Succeeded)
        throw std::runtime_error("the removal failed");
}

// Uses the preset and rate factor of `VideoEncoder`, so that the difference lies in the removal
// and not in the encoder's settings. The audio is copied. The command is returned rather than run,
// because one caller times it and another measures the memory of its process.
support::Command reencoding(const Path& clip)
{
    return {"ffmpeg",
            "-i",
            clip,
            "-c:a",
            "copy",
            "-preset",
            VideoEncoder::preset,
            "-crf",
            VideoEncoder::rateFactor,
            support::makeTemporaryFolder() / "again.mp4"};
}

void reencode(const Path& clip)
{
    support::run(reencoding(clip));
}

// Three repeats after the first pass make four in all: 10 s become 40 s. The streams are copied,
// not encoded again, so the pictures stay the same.
Path fourTimesAsLong(const Path& clip)
{
    const Path longer = support::makeTemporaryFolder() / "long.mp4";
    support::run({"ffmpeg", "-stream_loop", "3", "-i", clip, "-c", "copy", longer});
    return longer;
}

/// Such as "10 s of 720x1280 video".
std::string described(const support::Clip& clip)
{
    // The division is in floating point: 125 frames give "5 s", and 10 frames "0.4 s".
    return str(boost::format("%1% s of %2%x%3% video") % (clip.frames / framesPerSecond) % clip.width % clip.height);
}

/// Memory must not grow with the length of a video.
void measureLength(const support::Clip& clip)
{
    const Path path = clip.render();
    const double shortMemory = measure::addedMegabytes([&] { removeWatermark(path); });
    const double longMemory = measure::addedMegabytes([&] { removeWatermark(fourTimesAsLong(path)); });
    // A ratio near 1 means that the length adds nothing, such as 50 MB for both clips. Holding the
    // whole video in memory would bring it towards 4.
    measure::printAmount("Memory for four times the length", longMemory / shortMemory, "times", 1.1);

    const auto times = measure::compare([&] { removeWatermark(path); }, [&] { reencode(path); });
    measure::printRatio("Cleaning " + described(clip), times, "ffmpeg re-encoding it", 1.5);
}

/// Large pictures, where every picture held at once costs dear.
void measureLargePictures(const support::Clip& clip)
{
    const Path path = clip.render();
    const double ours = measure::peakMegabytes([&] { removeWatermark(path); });
    // Takes the command itself, since the memory to compare is that of the ffmpeg process and not
    // of this one.
    const double ffmpegs = measure::childPeakMegabytes(reencoding(path));
    measure::printRatio("Peak memory cleaning " + described(clip), ours, ffmpegs, "MB", "ffmpeg re-encoding it", 1.5);

    const auto times = measure::compare([&] { removeWatermark(path); }, [&] { reencode(path); }, 2);
    measure::printRatio("Cleaning " + described(clip), times, "ffmpeg re-encoding it", 1.5);
}

} // namespace

int main(int argc, char** argv)
{
    measure::readArguments(argc, argv);
    // First, while the process holds no memory from other work.
    measureLargePictures(
        {.width = measure::sized(2160, 360), .height = measure::sized(3840, 640), .frames = measure::sized(125, 10)});
    // At full size a picture has 921,600 pixels, a ninth of one of 2160x3840, but there are twice
    // as many frames: here the length matters.
    measureLength({.width = 720, .height = 1280, .frames = measure::sized(250, 25)});
}
