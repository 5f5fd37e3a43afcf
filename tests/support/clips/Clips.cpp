/*
 * Makes test videos by writing ffmpeg filter graphs as text and running the program on them. The
 * marks' areas follow from the clip's dimensions and the size read from template.png. overlay
 * draws at the same areas that leftMark and rightMark report, so both change together.
 */
#include "Clips.h"

#include <support/Files.h>
#include <support/Process.h>

#include <boost/format.hpp>

namespace support {
namespace {

using corvane::tiktokwatermarkremover::WatermarkRemoverMasks;

const std::filesystem::path images = WATERMARK_IMAGES;
constexpr int margin = 12;

std::vector<std::uint8_t> readImage(const char* name)
{
    const std::string bytes = readFile(images / name);
    return {bytes.begin(), bytes.end()};
}

/// Read from the picture, so that another drawing of the watermark needs no change here.
Clip::Area templateSize()
{
    // A PNG file begins with an 8-byte signature and the header chunk's length and type, then its width and height.
    constexpr std::size_t widthOffset = 16;
    const std::string png = readFile(images / "template.png");
    const auto bigEndian = [&png](std::size_t offset) {
        // The cast keeps a byte above 127 from being sign-extended over the higher ones. Bytes 0,
        // 0, 1, 44 give 300.
        int value = 0;
        for (std::size_t index = offset; index < offset + 4; ++index)
            value = value << 8 | static_cast<std::uint8_t>(png.at(index));
        return value;
    };
    return {0, 0, bigEndian(widthOffset), bigEndian(widthOffset + 4)};
}

// Twenty frames are made and then looped without end, so the -t in render sets the length.
std::string background(const Clip& clip)
{
    return str(boost::format("mandelbrot=size=240x240:maxiter=60:end_pts=60,trim=end_frame=20,loop=-1:20,gblur=sigma=3,"
                             "scale=%1%:%2%,scroll=h=0.004:v=0.003,format=yuv420p") %
               clip.width % clip.height);
}

// The picture's grey levels become the opacity of a white area; an unmarked clip goes through the
// same graph with opacity 0. Of 30 frames, 0 to 15 have the mark on the left and 16 to 29 on the
// right.
std::string overlay(const Clip& clip)
{
    const auto left = clip.leftMark();
    const auto right = clip.rightMark();
    return str(boost::format("[2]scale=%1%:%2%,format=gray[shape];color=white:%1%x%2%[white];"
                             "[white][shape]alphamerge,colorchannelmixer=aa=%3%[mark];"
                             "[0][mark]overlay=x='if(lte(n,%4%),%5%,%6%)':y='if(lte(n,%4%),%7%,%8%)'") %
               left.width % left.height % (clip.marked ? 0.7 : 0) % (clip.frames / 2) % left.x % right.x % left.y %
               right.y);
}

} // namespace

WatermarkRemoverMasks bundledMasks()
{
    return {readImage("template.png"), readImage("mask-left.png"), readImage("mask-right.png")};
}

Clip::Area Clip::leftMark() const
{
    // Even, as the colour planes need it.
    const auto scaled = [this](int length) {
        // Rounds an odd scaled length up: 45 gives 46, while 44 stays 44.
        return (length * std::min(width, height) / WatermarkRemoverMasks::referenceSide + 1) / 2 * 2;
    };
    // Read from the file once, at the first call, and shared by all clips.
    static const Area shape = templateSize();
    return {margin, height / 8 * 2, scaled(shape.width), scaled(shape.height)};
}

Clip::Area Clip::rightMark() const
{
    const Area left = leftMark();
    return {width - margin - left.width, height / 8 * 6, left.width, left.height};
}

std::filesystem::path Clip::render() const
{
    const auto path = makeTemporaryFolder() / "clip.mp4";
    const std::string seconds = std::to_string(frames / 25.0);
    Command command{"ffmpeg", "-v", "error"};
    // The order of the inputs matters: overlay refers to the background as 0 and to the picture as
    // 2, with the sound between them.
    command.insert(command.end(), {"-f", "lavfi", "-i", background(*this), "-f", "lavfi", "-i", "sine=440"});
    command.insert(command.end(), {"-i", images / "template.png", "-filter_complex", overlay(*this), "-t", seconds});
    command.insert(command.end(), {"-preset", "veryfast", "-crf", "14", "-movflags", "+faststart", path});
    run(command);
    return path;
}

std::filesystem::path Clip::renderLong() const
{
    const auto path = makeTemporaryFolder() / "long.mp4";
    // -stream_loop applies to the input that follows it, so it must stand before -i.
    run({"ffmpeg", "-v", "error", "-stream_loop", "300", "-i", render(), "-c", "copy", path});
    return path;
}

} // namespace support
