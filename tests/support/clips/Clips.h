#pragma once

#include <corvane/watermark/WatermarkRemoverMasks.h>

#include <filesystem>

namespace support {

/// The program's own watermark pictures.
corvane::tiktokwatermarkremover::WatermarkRemoverMasks bundledMasks();

/// A video with a moving background and a sound track. A marked one carries the bundled watermark, semi-transparent:
/// on the left for the first half of its time, then on the right.
struct Clip
{
    struct Area
    {
        int x;
        int y;
        int width;
        int height;
    };

    int width = 360;
    int height = 640;
    int frames = 30;
    bool marked = true;

    Area leftMark() const;
    Area rightMark() const;

    /// Renders it with the ffmpeg program into a new folder, as "clip.mp4".
    std::filesystem::path render() const;
    /// The same, played 300 times over without encoding it again: minutes of work for the remover.
    std::filesystem::path renderLong() const;
};

} // namespace support
