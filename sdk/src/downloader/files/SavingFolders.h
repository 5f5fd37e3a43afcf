#pragma once

#include "files/HeldFolder.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace corvane::dravelin {

/// Gets folders ready for saving into, through the output folder held open. Any thread may call it.
class SavingFolders
{
public:
    /// `libraryInPlace` tells whether the output folder is still the library's.
    explicit SavingFolders(std::function<bool()> libraryInPlace) : m_libraryInPlace(std::move(libraryInPlace)) {}

    /// The output folder of the library that is open, or null while none is.
    void hold(std::shared_ptr<const HeldFolder> folder);
    std::shared_ptr<const HeldFolder> held() const;

    /// Makes the absolute folder and its cover folder below the output folder; false if that fails, or if the output
    /// folder has gone or been replaced, whose making anew would split the library, or if it or a folder above it has
    /// gone while a run saves into that (see `occupy`). The first call for a folder also clears it of part files: none
    /// can be ours yet, and the library's lock keeps other copies of the program out. Nothing else makes a folder: one
    /// that goes while it is saved into stays gone.
    bool prepare(const std::string& path);

    /// Marks a folder that `prepare` made ready as one that a run saves into, for as long as the mark is held. Its
    /// own `prepare` made it for the run; a later one for another download makes none of it again while the mark
    /// lasts, as the run would go on saving into a folder made behind the user's back.
    using Occupancy = std::shared_ptr<const void>;
    Occupancy occupy(const std::string& path);

    /// Whether a folder that `prepare` made ready is still there, below an output folder still in its place.
    bool intact(const std::string& path) const;

    /// Why no file can be made in the folder or its cover folder, such as "Read-only file system": a cause that every
    /// later file meets too. Empty while files can be made there.
    std::string whyUnwritable(const std::string& path) const;

private:
    const std::function<bool()> m_libraryInPlace;
    mutable std::mutex m_mutex;
    std::shared_ptr<const HeldFolder> m_held;
    std::set<std::string> m_cleared;
    /// The marks of `occupy`, by folder. Shared with the marks, which may outlive this.
    struct Occupied
    {
        std::mutex mutex;
        std::map<std::string, int> folders;
    };
    const std::shared_ptr<Occupied> m_occupied = std::make_shared<Occupied>();

    /// The folders marked by `occupy` that are `path` or lie above it.
    std::vector<std::string> occupiedAround(const std::string& path) const;
};

} // namespace corvane::dravelin
