#pragma once

#include <corvane/ffmpeg/Handles.h>

struct SwsContext;

namespace corvane::ffmpeg {

/// Brings pictures to one size and pixel format.
class PictureConverter
{
public:
    PictureConverter(int width, int height, AVPixelFormat format);

    /// A copy of `picture`, with its time stamps, that the caller may paint on.
    Frame convert(const AVFrame& picture);

private:
    int m_width;
    int m_height;
    AVPixelFormat m_format;
    std::unique_ptr<SwsContext, void (*)(SwsContext*)> m_scaler;
};

} // namespace corvane::ffmpeg
