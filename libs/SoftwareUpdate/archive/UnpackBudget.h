#pragma once

#include <cstdint>
#include <limits>
#include <string>

namespace corvane::archive {

/// How much one extraction may write. A package that unpacks to far more than any real one (a run of zeros
/// packs a thousandfold) is refused while it is written, before it fills the disk.
class UnpackBudget
{
public:
    struct Limits
    {
        /// The most bytes that all entries together may hold.
        std::uint64_t maxTotalSize = std::numeric_limits<std::uint64_t>::max();
        /// The most bytes that all entries together may hold for each byte of the package.
        std::uint64_t maxRatio = 100;
    };

    /// For the package at `archivePath`; a package that cannot be measured gets none.
    UnpackBudget(const Limits& limits, const std::string& archivePath);

    /// Counts `size` more bytes written; false once the total passes the budget.
    bool take(std::uint64_t size);
    /// The message for a package that passed it.
    std::string exceededMessage() const;

private:
    std::uint64_t m_budget;
    std::uint64_t m_taken = 0;
};

} // namespace corvane::archive
