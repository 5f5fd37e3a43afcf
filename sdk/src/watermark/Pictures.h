#pragma once

#include <corvane/ffmpeg/Handles.h>

#include <opencv2/core.hpp>

#include <span>
#include <vector>

/// Where FFmpeg's pictures meet OpenCV's.
namespace corvane::tiktokwatermarkremover {

/// A view of one plane of a planar 8-bit YUV picture; 0 is the brightness.
cv::Mat plane(const AVFrame& picture, int index);

/// The picture turned clockwise; a negative count turns it back.
cv::Mat turned(const cv::Mat& picture, int quarterTurns);

/// The brightness of a PNG picture laid on black.
cv::Mat decodeBrightness(std::span<const std::uint8_t> png);

/// A JPEG file of the picture as a player shows it.
std::vector<char> makeCover(const AVFrame& picture, int quarterTurns);

/// Fills `area`, a mask with its top left corner at `corner`, from its surroundings. It may reach over the edge.
void inpaint(AVFrame& picture, const cv::Mat& area, cv::Point corner);

} // namespace corvane::tiktokwatermarkremover
