/*
 * Copies a picture into a new frame of one fixed size and pixel format. A picture that already
 * fits is copied as it is; another one goes through a swscale context, which is kept from one call
 * to the next. The input stays unchanged, and its timestamps and other properties go with the
 * copy.
 */
#include <corvane/ffmpeg/PictureConverter.h>

#include <corvane/ffmpeg/Error.h>

extern "C" {
#include <libswscale/swscale.h>
}

namespace corvane::ffmpeg {

PictureConverter::PictureConverter(int width, int height, AVPixelFormat format)
    : m_width(width), m_height(height), m_format(format), m_scaler(nullptr, sws_freeContext)
{}

Frame PictureConverter::convert(const AVFrame& picture)
{
    Frame copy = makeFrame();
    copy->width = m_width;
    copy->height = m_height;
    copy->format = m_format;
    check(av_frame_get_buffer(copy.get(), 0), "allocate a picture");
    check(av_frame_copy_props(copy.get(), &picture), "copy a picture's properties");

    if (picture.width == m_width && picture.height == m_height && picture.format == m_format) {
        check(av_frame_copy(copy.get(), &picture), "copy a picture");
        return copy;
    }
    // The call reuses or frees the old context itself, so ownership has to be released to it.
    m_scaler.reset(sws_getCachedContext(m_scaler.release(), picture.width, picture.height,
                                        static_cast<AVPixelFormat>(picture.format), m_width, m_height, m_format,
                                        SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!m_scaler)
        throw Error(AVERROR(EINVAL), "convert the pixel format");
    check(sws_scale(m_scaler.get(), picture.data, picture.linesize, 0, picture.height, copy->data, copy->linesize),
          "convert a picture");
    return copy;
}

} // namespace corvane::ffmpeg
