#pragma once

#include <corvane/http/output/OutputStream.h>

#include <vector>

namespace corvane {

/// Computes a digest of the bytes on their way to another stream.
class HashOutputStream : public OutputStream
{
public:
    /// The digest of everything written so far. More may be written afterwards.
    virtual std::vector<unsigned char> hash() const = 0;
};

} // namespace corvane
