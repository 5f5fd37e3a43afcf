#pragma once

#include <filesystem>
#include <system_error>

namespace corvane::dravelin {

/// The name under which a file is written until it is whole, such as "3f9a-07c2-b1d4-6e58.part". The file is deleted
/// with the object unless it has been committed.
class PartFile
{
public:
    /// Deletes what a killed process has left in `folder`. No part file of this process may be in use there.
    static void removeLeftovers(const std::filesystem::path& folder);

    /// Creates nothing. `folder` is the one of the final name, since only a rename within a volume is atomic.
    explicit PartFile(const std::filesystem::path& folder);
    ~PartFile();

    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    const std::filesystem::path& path() const { return m_path; }

    /// Gives the closed file its final name, in place of any file of that name. Both the content and the name are on
    /// the disk when this succeeds, so the database never gets ahead of them.
    [[nodiscard]] std::error_code commit(const std::filesystem::path& target);
    void discard();

private:
    const std::filesystem::path m_path;
};

/// Whether the failure comes from a full disk or an exhausted quota.
bool isOutOfSpace(std::error_code error);

} // namespace corvane::dravelin
