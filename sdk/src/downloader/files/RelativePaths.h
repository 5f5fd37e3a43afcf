#pragma once

#include <string>

namespace corvane::dravelin {

/// Where the two files of a media item lie below the output folder. Each path begins with "/".
struct RelativePaths
{
    std::string media;
    std::string cover;
};

} // namespace corvane::dravelin
