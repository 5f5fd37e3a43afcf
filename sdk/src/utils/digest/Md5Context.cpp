/*
 * Computes an MD5 digest from data that may arrive in pieces. append passes full blocks to
 * transform and keeps the rest in m_block, while finish pads a copy and writes out its state.
 * m_length counts the bytes taken so far, and its remainder by the block size tells how many are
 * waiting in m_block.
 */
#include <corvane/utils/Md5Context.h>

#include <boost/endian/conversion.hpp>

#include <algorithm>
#include <bit>

namespace corvane {

namespace {

constexpr std::array<std::uint32_t, 64> sineTable = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// The row is the round, the column the step's place within a group of four.
constexpr int rotations[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

constexpr std::uint32_t mix(int round, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    switch (round) {
    case 0:
        // Takes the bits of c where b has a 1 and those of d elsewhere, without needing ~b. The
        // next case does the same with d choosing between b and c.
        return d ^ (b & (c ^ d));
    case 1:
        return c ^ (d & (b ^ c));
    case 2:
        return b ^ c ^ d;
    default:
        return c ^ (b | ~d);
    }
}

/// Which word of the block a step reads.
constexpr int wordIndex(int step)
{
    constexpr std::array first = {0, 1, 5, 0};
    constexpr std::array stride = {1, 5, 3, 7};
    // The step need not be reduced to its place in the round, as 16 times a stride vanishes in the
    // remainder: step 16 reads word 1 and step 17 word 6. The odd strides make each round read all
    // 16 words once.
    return (first[step / 16] + stride[step / 16] * step) % 16;
}

} // namespace

void Md5Context::append(const void* data, std::size_t length)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (length > 0) {
        const std::size_t waiting = m_length % blockSize;
        const std::size_t count = std::min(length, blockSize - waiting);
        // Only possible when nothing is waiting, so the block is hashed straight from the caller's
        // memory. With 60 bytes waiting and 10 given, 4 complete the stored block and the next
        // turn stores the other 6.
        if (count == blockSize) {
            transform(bytes);
        } else {
            std::copy_n(bytes, count, m_block.begin() + waiting);
            if (waiting + count == blockSize)
                transform(m_block.data());
        }
        m_length += count;
        bytes += count;
        length -= count;
    }
}

Md5Digest Md5Context::finish() const
{
    static constexpr std::array<unsigned char, blockSize> padding = {0x80};
    std::array<unsigned char, 8> bitCount;
    boost::endian::store_little_u64(bitCount.data(), m_length * 8);

    // Working on a copy leaves this object as it was, so more data can be appended after a digest
    // was taken.
    Md5Context padded = *this;
    // Pads until 8 bytes are left in a block for the bit count: 3 bytes of data get 53, and 56
    // bytes get 64, running into a second block. The count is never 0, so the leading 0x80 is
    // always added.
    padded.append(padding.data(), blockSize - (m_length + bitCount.size()) % blockSize);
    padded.append(bitCount.data(), bitCount.size());

    Md5Digest digest;
    for (std::size_t word = 0; word < m_state.size(); ++word)
        boost::endian::store_little_u32(&digest[4 * word], padded.m_state[word]);
    return digest;
}

void Md5Context::transform(const unsigned char* block)
{
    auto [a, b, c, d] = m_state;
    // Unrolled, every choice and table lookup of a step is made by the compiler.
#pragma GCC unroll 64
    for (int step = 0; step < 64; ++step) {
        const int round = step / 16;
        // The block may be the caller's own memory at any address, so each word is loaded bytewise
        // in little-endian order.
        const std::uint32_t word = boost::endian::load_little_u32(block + 4 * wordIndex(step));
        const std::uint32_t sum = a + sineTable[step] + word + mix(round, b, c, d);
        a = d;
        d = c;
        c = b;
        // Here b still holds its old value, which has just been copied to c. Sums wrap at 32 bits,
        // as the algorithm needs.
        b += std::rotl(sum, rotations[round][step % 4]);
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

} // namespace corvane
