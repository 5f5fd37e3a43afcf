#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace corvane {

using Md5Digest = std::array<unsigned char, 16>;

/// The MD5 (RFC 1321) of a message that arrives in pieces. A plain value, for one thread at a time.
class Md5Context
{
public:
    void reset() { *this = {}; }
    void append(const void* data, std::size_t length);

    /// The digest of the bytes so far. More may be appended afterwards.
    Md5Digest finish() const;

private:
    static constexpr std::size_t blockSize = 64;

    void transform(const unsigned char* block);

    std::uint64_t m_length = 0;
    std::array<std::uint32_t, 4> m_state = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    std::array<unsigned char, blockSize> m_block{};
};

} // namespace corvane
