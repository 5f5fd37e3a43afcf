/*
 * Turns FFmpeg's negative result codes into exceptions with a readable text.
 */
#include <corvane/ffmpeg/Error.h>

extern "C" {
#include <libavutil/error.h>
}

namespace corvane::ffmpeg {
namespace {

std::string describe(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE]{};
    av_strerror(code, text, sizeof text);
    return text;
}

} // namespace

Error::Error(int code, const std::string& action)
    : std::runtime_error("cannot " + action + ": " + describe(code)), m_code(code)
{}

bool Error::isDiskFull() const
{
    // An exhausted quota counts as a full disk.
    return m_code == AVERROR(ENOSPC) || m_code == AVERROR(EDQUOT);
}

int check(int result, const char* action)
{
    // Other results pass through, so a call can be wrapped and its value still used.
    if (result < 0)
        throw Error(result, action);
    return result;
}

} // namespace corvane::ffmpeg
