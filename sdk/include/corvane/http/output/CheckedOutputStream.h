#pragma once

#include <corvane/http/output/OutputStream.h>

#include <memory>
#include <string>
#include <vector>

namespace corvane {

/// Compares the bytes on their way to another stream with a digest that is known beforehand.
class CheckedOutputStream : public OutputStream
{
public:
    /// Throws `std::invalid_argument` unless `expectedHex` has 32 characters.
    static std::shared_ptr<CheckedOutputStream> createMd5CheckStream(std::shared_ptr<OutputStream> stream,
                                                                     const std::string& expectedHex);

    /// Whether what has been written is what was expected. Nothing is checked until the owner asks.
    virtual bool check() const = 0;
};

/// One byte for each pair of hexadecimal digits, and 0 for a pair that is none.
/// Throws `std::invalid_argument` for an odd number of characters.
std::vector<unsigned char> HexToBytes(const std::string& hex);

} // namespace corvane
