#pragma once

#include <functional>
#include <mutex>
#include <set>
#include <string>

namespace corvane::dravelin {

/// Gets folders ready for saving into. Any thread may call it.
class SavingFolders
{
public:
    /// `libraryInPlace` tells whether the output folder is still the library's.
    explicit SavingFolders(std::function<bool()> libraryInPlace) : m_libraryInPlace(std::move(libraryInPlace)) {}

    /// Makes the absolute folder and its cover folder; false if that fails, or if the output folder has gone or been
    /// replaced, whose making anew would split the library. The first call for a folder also clears it of part files:
    /// none can be ours yet, and the library's lock keeps other copies of the program out.
    bool prepare(const std::string& path);

private:
    const std::function<bool()> m_libraryInPlace;
    std::mutex m_mutex;
    std::set<std::string> m_cleared;
};

} // namespace corvane::dravelin
