#pragma once

#include <cstdint>
#include <vector>

namespace corvane::tiktokwatermarkremover {

/// The three PNG files that describe a watermark, drawn light on dark (or on nothing) at the size that it has in a
/// video whose shorter side is `referenceSide` pixels long. Nothing else in the remover knows what a watermark looks
/// like.
struct WatermarkRemoverMasks
{
    static constexpr int referenceSide = 720;

    /// The part of the watermark that is the same in every video.
    std::vector<std::uint8_t> templateImage;
    /// The area to paint over when the watermark is in the left or the right half. It is laid on the video so that
    /// the template's outline in it, or else its centre, meets the template.
    std::vector<std::uint8_t> leftMask;
    std::vector<std::uint8_t> rightMask;
};

} // namespace corvane::tiktokwatermarkremover
