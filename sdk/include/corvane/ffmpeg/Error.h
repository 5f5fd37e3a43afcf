#pragma once

#include <new>
#include <stdexcept>
#include <string>

namespace corvane::ffmpeg {

/// A failed FFmpeg call. Every class of this layer reports its failures by throwing it.
class Error : public std::runtime_error
{
public:
    /// `action` completes the sentence "cannot ...".
    Error(int code, const std::string& action);

    bool isDiskFull() const;
    /// FFmpeg's own code, such as AVERROR_EOF.
    int code() const { return m_code; }

private:
    int m_code;
};

/// Returns `result` unless it is one of FFmpeg's error codes.
int check(int result, const char* action);

template <typename Object>
Object* checkAllocated(Object* object)
{
    if (!object)
        throw std::bad_alloc();
    return object;
}

} // namespace corvane::ffmpeg
