#include "UnpackBudget.h"

#include <corvane/utils/Format.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace corvane::archive {

namespace {

std::uint64_t ratioBudget(std::uint64_t packageSize, std::uint64_t ratio)
{
    if (ratio != 0 && packageSize > std::numeric_limits<std::uint64_t>::max() / ratio)
        return std::numeric_limits<std::uint64_t>::max();
    return packageSize * ratio;
}

} // namespace

UnpackBudget::UnpackBudget(const Limits& limits, const std::string& archivePath)
{
    std::error_code code;
    const std::uintmax_t packageSize = std::filesystem::file_size(archivePath, code);
    m_budget = std::min(limits.maxTotalSize, code ? 0 : ratioBudget(packageSize, limits.maxRatio));
}

bool UnpackBudget::take(std::uint64_t size)
{
    if (size > m_budget - m_taken)
        return false;
    m_taken += size;
    return true;
}

std::string UnpackBudget::exceededMessage() const
{
    return format("the package unpacks to more than %1% bytes, more than any update holds", m_budget);
}

} // namespace corvane::archive
