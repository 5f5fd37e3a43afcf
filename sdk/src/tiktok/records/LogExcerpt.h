#pragma once

#include <corvane/utils/Text.h>

namespace corvane::tiktokutils {

/// What the log keeps of an answer that could not be read. Its start tells what the service sent; the whole of
/// it, a page of megabytes on every failed attempt, would only make the log grow.
inline std::string logExcerpt(std::string_view answer)
{
    constexpr std::size_t excerptBytes = 4096;
    return utils::shortenText(answer, excerptBytes);
}

} // namespace corvane::tiktokutils
