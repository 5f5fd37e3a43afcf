#pragma once

#include <mutex>
#include <set>
#include <string>

namespace corvane::dravelin {

/// Gets folders ready for saving into. Any thread may call it.
class SavingFolders
{
public:
    /// Makes the absolute folder and its cover folder; false if that fails. The first call for a folder also clears
    /// it of part files: none can be ours yet, and the database's lock keeps other processes out of the library.
    bool prepare(const std::string& path);

private:
    std::mutex m_mutex;
    std::set<std::string> m_cleared;
};

} // namespace corvane::dravelin
