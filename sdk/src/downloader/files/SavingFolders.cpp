/*
 * Makes, checks and marks the folders that downloads are saved into. Absolute paths come in as
 * strings, and `reach` of the held output folder turns them into paths through its open descriptor
 * before the file system is touched; an empty result counts as failure. `hold` has to come first,
 * since without a held folder `prepare` and `intact` return false. `m_mutex` guards the held
 * folder and the set of cleared ones, while the occupancy marks have a mutex of their own because
 * they are shared with handles that may outlive this object.
 */
#include "files/SavingFolders.h"

#include "files/FilesystemHelper.h"
#include "files/PartFile.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace corvane::dravelin {
namespace {

namespace fs = std::filesystem;

/// Empty if files can be made in the folder.
std::string whyUnwritable(const fs::path& folder)
{
    // Making an entry in a folder takes search permission as well as write permission.
    if (::access(folder.c_str(), W_OK | X_OK) == 0)
        return {};
    return std::generic_category().message(errno);
}

bool isFolder(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

} // namespace

void SavingFolders::hold(std::shared_ptr<const HeldFolder> folder)
{
    const std::lock_guard lock(m_mutex);
    m_held = std::move(folder);
    // The record belongs to the previous output folder; the first `prepare` under the new one has
    // to clear part files again, even for an equal path.
    m_cleared.clear();
}

std::shared_ptr<const HeldFolder> SavingFolders::held() const
{
    const std::lock_guard lock(m_mutex);
    return m_held;
}

bool SavingFolders::prepare(const std::string& path)
{
    // The local pointer keeps the descriptor behind `reached` open to the end of the call, even if
    // another thread calls `hold` meanwhile.
    const std::shared_ptr<const HeldFolder> folder = held();
    const fs::path reached = folder ? folder->reach(path) : fs::path();
    if (reached.empty() || !m_libraryInPlace())
        return false;
    // Making the folder makes those above it too.
    if (std::ranges::any_of(occupiedAround(path), [this](const std::string& used) { return !intact(used); }))
        return false;

    if (!FilesystemHelper::createSavingDirectory(reached))
        return false;

    // Held through the removal too: a second `prepare` of the same folder waits here, so it cannot
    // return and let a part file be started that the first one would then delete.
    const std::lock_guard lock(m_mutex);
    if (m_cleared.insert(path).second) {
        PartFile::removeLeftovers(reached);
        // Reached on its own: the covers' folder may be a link that leads out, through which nothing is removed.
        if (const fs::path covers = folder->reach(FilesystemHelper::coverFolder(path)); !covers.empty())
            PartFile::removeLeftovers(covers);
    }
    return true;
}

SavingFolders::Occupancy SavingFolders::occupy(const std::string& path)
{
    {
        const std::lock_guard lock(m_occupied->mutex);
        ++m_occupied->folders[path];
    }
    // The pointer is null but still owns the deleter, which runs when the last copy of the handle
    // goes. The handle therefore tests false while the mark is in force.
    return std::shared_ptr<const void>(nullptr, [weak = std::weak_ptr(m_occupied), path](const void*) {
        const auto occupied = weak.lock();
        if (!occupied)
            return;
        const std::lock_guard lock(occupied->mutex);
        if (--occupied->folders[path] == 0)
            occupied->folders.erase(path);
    });
}

std::vector<std::string> SavingFolders::occupiedAround(const std::string& path) const
{
    const fs::path folder(path);
    std::vector<std::string> around;
    const std::lock_guard lock(m_occupied->mutex);
    for (const auto& [used, count] : m_occupied->folders) {
        const fs::path usedFolder(used);
        // Compared part by part, not as text: "/out/ann" is used up against "/out/ann/Liked" and
        // so lies above it, while "/out/an" differs at its last part.
        if (std::ranges::mismatch(usedFolder, folder).in1 == usedFolder.end())
            around.push_back(used);
    }
    return around;
}

bool SavingFolders::intact(const std::string& path) const
{
    const std::shared_ptr<const HeldFolder> folder = held();
    const fs::path reached = folder ? folder->reach(path) : fs::path();
    return !reached.empty() && m_libraryInPlace() && isFolder(reached) &&
           isFolder(FilesystemHelper::coverFolder(reached));
}

std::string SavingFolders::whyUnwritable(const std::string& path) const
{
    const std::shared_ptr<const HeldFolder> folder = held();
    const fs::path reached = folder ? folder->reach(path) : fs::path();
    // Also the answer when no folder is held, or when a link on the way leads out.
    if (reached.empty())
        return "outside the library";
    if (std::string cause = dravelin::whyUnwritable(reached); !cause.empty())
        return cause;
    return dravelin::whyUnwritable(FilesystemHelper::coverFolder(reached));
}

} // namespace corvane::dravelin
