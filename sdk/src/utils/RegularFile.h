#pragma once

#include <corvane/utils/GivenFile.h>

#include <cstdint>
#include <string>
#include <utility>

namespace corvane::filesystem {

/// An open file descriptor, closed with its owner.
class Descriptor
{
public:
    Descriptor() = default;
    explicit Descriptor(int number) : m_number(number) {}
    ~Descriptor();
    Descriptor(Descriptor&& other) noexcept : m_number(std::exchange(other.m_number, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept;

    int number() const { return m_number; }
    explicit operator bool() const { return m_number >= 0; }

private:
    int m_number = -1;
};

/// A regular file open for reading.
struct RegularFile
{
    Descriptor descriptor;
    std::uint64_t size = 0;
};

/// Opens the regular file at `path` for reading, or leaves the descriptor closed and tells in `failure` why it cannot
/// (`NotAFile` or `Unreadable`). What is no regular file is refused on the handle opened, so that nothing can be put
/// in its place between a look and the opening, and the opening does not block, as a pipe's would until a writer came.
RegularFile openRegularFile(const std::string& path, GivenFile& failure);

} // namespace corvane::filesystem
