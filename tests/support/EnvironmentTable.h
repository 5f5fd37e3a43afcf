#pragma once

#include <cstddef>

namespace support {

/// The process's table of environment variables as it stands. The C library moves it to add a variable.
struct EnvironmentTable
{
    char** place = nullptr;
    std::size_t variables = 0;
};

EnvironmentTable environmentTable();

} // namespace support
