#pragma once

#include <corvane/ffmpeg/Handles.h>

#include <span>
#include <vector>

// OpenCV's image codecs would do the same, but Debian links them to some hundred libraries that every start would load.
namespace corvane::ffmpeg {

Frame decodePng(std::span<const std::uint8_t> bytes);

std::vector<char> encodeJpeg(const AVFrame& picture);

} // namespace corvane::ffmpeg
