#pragma once

#include <unistd.h>

#include <cstddef>
#include <string>

namespace support::preload {

/// Writes `text` whole, or as much as the descriptor takes: a probe inside a program has nobody to tell of a failure.
inline void writeAll(int descriptor, const std::string& text)
{
    for (std::size_t written = 0; written < text.size();) {
        const ssize_t count = ::write(descriptor, text.data() + written, text.size() - written);
        if (count <= 0)
            return;
        written += std::size_t(count);
    }
}

} // namespace support::preload
