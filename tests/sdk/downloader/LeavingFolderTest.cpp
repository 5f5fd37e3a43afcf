#include "CoreFixture.h"

#include <support/Files.h>
#include <support/LibraryHolders.h>
#include <support/Process.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <sstream>

namespace corvane::dravelin {
namespace {

namespace fs = std::filesystem;
using testing::IsEmpty;
using Result = ContentReceivingResult;

/// A way in which a folder of the library leaves while a run saves into it.
enum class Leaving
{
    Moved,
    Removed,
    Unplugged, ///< Its drive, lazily unmounted as a drive that is pulled out.
    ReadOnly,  ///< Mounted read-only, which root cannot write either.
};

std::string nameOf(Leaving leaving)
{
    switch (leaving) {
    case Leaving::Moved:
        return "moved";
    case Leaving::Removed:
        return "removed";
    case Leaving::Unplugged:
        return "unplugged";
    case Leaving::ReadOnly:
        return "made read-only";
    }
    return "?";
}

/// The library lives in a folder of its own on a drive of its own (a tmpfs of the test's mount namespace), which is
/// held open by the test so that what the run left on it can be read after it has been unplugged.
class LeavingFolder : public CoreFixture
{
protected:
    LeavingFolder()
    {
        m_account.posts = site::makePosts("walker", 12, 3001);
        m_site.change([this](site::World& world) { world.accounts.push_back(m_account); });
    }

    ~LeavingFolder() override
    {
        shutDown();
        m_readOnly.reset();
        unplug();
    }

    void plugIn()
    {
        shutDown();
        m_readOnly.reset();
        unplug();
        support::run({"mount", "-t", "tmpfs", "-o", "size=100m", "tmpfs", m_drive});
        m_held = ::open(m_drive.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(m_held, 0);
    }

    void unplug()
    {
        if (m_held < 0)
            return;
        ::umount2(m_drive.c_str(), MNT_DETACH);
        ::close(std::exchange(m_held, -1));
    }

    /// The drive as the test holds it, wherever its mount has gone.
    fs::path heldDrive() const { return fs::path("/proc/self/fd") / std::to_string(m_held); }

    /// Where the library is after `leaving`, on the held drive; empty if it is gone.
    fs::path libraryAfter(Leaving leaving) const
    {
        switch (leaving) {
        case Leaving::Moved:
            return heldDrive() / "Moved";
        case Leaving::Removed:
            return {};
        case Leaving::Unplugged:
        case Leaving::ReadOnly:
            return heldDrive() / m_output.filename();
        }
        return {};
    }

    void leave(Leaving leaving, const fs::path& folder)
    {
        switch (leaving) {
        case Leaving::Moved:
            fs::rename(folder, m_drive / "Moved");
            m_moved = support::checksums(m_drive / "Moved");
            break;
        case Leaving::Removed:
            fs::remove_all(folder);
            break;
        case Leaving::Unplugged:
            ::umount2(m_drive.c_str(), MNT_DETACH);
            break;
        case Leaving::ReadOnly:
            m_readOnly = support::readOnlyMount(folder);
            break;
        }
    }

    /// Leaves as told just before the run's media request with that number (from 1) is answered.
    void leaveAt(int request, Leaving leaving, const fs::path& folder)
    {
        m_site.tamper([this, request, leaving, folder, count = 0](const site::Request& asked, site::Response&) mutable {
            if (asked.host() == site::mediaHost && ++count == request)
                leave(leaving, folder);
        });
    }

    /// The saved files that a library's rows name but that it does not hold.
    static std::vector<std::string> rowsWithoutFiles(const fs::path& library)
    {
        const std::string rows = support::run({"sqlite3", (library / "data.sqlite").string(),
                                               "SELECT relativePath FROM MediaItems WHERE downloaded "
                                               "UNION SELECT coverRelativePath FROM MediaItems WHERE coverDownloaded"});
        std::vector<std::string> missing;
        std::istringstream lines(rows);
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && !fs::is_regular_file(library / line.substr(1)))
                missing.push_back(line);
        }
        return missing;
    }

    /// What a run that saw its folder leave must leave behind, checked file by file.
    void expectNothingOutsideTheLibrary(Leaving leaving, const RunReport& run, const std::string& moment)
    {
        EXPECT_EQ(run.result.feed, Result::DirectoryCreationError) << moment;
        // Nothing at the old place: no folder made again, no file under an empty mount point.
        EXPECT_FALSE(fs::exists(m_output)) << moment;
        shutDown();
        if (const fs::path library = libraryAfter(leaving); !library.empty()) {
            // The tool resolves the held drive's path by its text, which an unplugged drive no longer has.
            const fs::path copy = support::makeTemporaryFolder() / "Copy";
            fs::copy(library, copy, fs::copy_options::recursive);
            EXPECT_THAT(rowsWithoutFiles(copy), IsEmpty()) << moment;
            EXPECT_THAT(site::missingFiles(copy, m_account.posts.front().savedFiles("walker")), IsEmpty()) << moment;
        }
    }

    site::Account m_account{.name = "walker"};
    const fs::path m_drive = m_output.parent_path();
    int m_held = -1;
    support::Hold m_readOnly;
    /// What the moved folder held when it was moved.
    std::map<std::string, std::string> m_moved;
};

constexpr Leaving everyLeaving[] = {Leaving::Moved, Leaving::Removed, Leaving::Unplugged};

TEST_F(LeavingFolder, AnOutputFolderThatLeavesDuringARunStopsItAndTakesNoFileAtItsOldPlace)
{
    for (const Leaving leaving : everyLeaving) {
        plugIn();
        ASSERT_EQ(start(), ApplicationContextLoadingResult::Success) << nameOf(leaving);
        leaveAt(5, leaving, m_output);
        const RunReport run = subscribe(account("walker"));
        expectNothingOutsideTheLibrary(leaving, run, nameOf(leaving));
        EXPECT_FALSE(run.media.empty()) << nameOf(leaving);
    }
}

TEST_F(LeavingFolder, ASubscriptionsFolderThatLeavesDuringItsRunStopsItAndIsNotMadeAgain)
{
    plugIn();
    ASSERT_EQ(start(), ApplicationContextLoadingResult::Success);
    leaveAt(5, Leaving::Removed, m_output / "walker");
    const RunReport run = subscribe(account("walker"));
    EXPECT_EQ(run.result.feed, Result::DirectoryCreationError);
    EXPECT_FALSE(fs::exists(m_output / "walker"));
    EXPECT_LT(run.media.size(), m_account.posts.size());
}

/// The seed of the random faults: from the environment to repeat a run, else a new one. Printed either way.
unsigned chooseSeed()
{
    constexpr char variable[] = "PELMORA_FOLDER_FAULT_SEED";
    const char* given = std::getenv(variable);
    const unsigned seed = given ? static_cast<unsigned>(std::stoul(given)) : std::random_device()();
    std::cout << "Seed " << seed << " (set " << variable << " to repeat it)" << std::endl;
    return seed;
}

TEST_F(LeavingFolder, AFolderThatLeavesAtAnyMomentCostsNoByteOutsideTheLibraryAndNoRowWithoutItsFile)
{
    constexpr int rounds = 6;
    std::mt19937 random(chooseSeed());
    const int mediaRequests = 2 * int(m_account.posts.size());
    for (int round = 0; round < rounds; ++round) {
        // A drive that is pulled out takes the whole library; a mount over the output folder itself is one that the
        // held folder does not see, and which takes nothing from the library.
        const bool ownFolder = random() % 2 == 0;
        const Leaving leaving = ownFolder
                                    ? std::array{Leaving::Moved, Leaving::Removed, Leaving::ReadOnly}[random() % 3]
                                    : std::array{Leaving::Moved, Leaving::Removed, Leaving::Unplugged}[random() % 3];
        const int request = 1 + int(random() % mediaRequests);
        const fs::path folder = ownFolder ? m_output / "walker" : m_output;
        const std::string moment = "round " + std::to_string(round) + ": " +
                                   (ownFolder ? "the account's" : "the output") + " folder " + nameOf(leaving) +
                                   " at media request " + std::to_string(request);
        SCOPED_TRACE(moment);

        plugIn();
        ASSERT_EQ(start(), ApplicationContextLoadingResult::Success);
        leaveAt(request, leaving, folder);
        const RunReport run = subscribe(account("walker"));
        EXPECT_EQ(run.result.feed, Result::DirectoryCreationError);
        if (leaving != Leaving::ReadOnly) {
            EXPECT_FALSE(fs::exists(folder)) << "made again";
        }
        // A folder that left the library takes nothing more.
        if (ownFolder && leaving == Leaving::Moved) {
            EXPECT_EQ(support::checksums(m_drive / "Moved"), m_moved);
        }
        shutDown();
        m_readOnly.reset();
        if (!ownFolder && leaving == Leaving::Removed)
            continue;

        // The tool resolves the held drive's path by its text, which an unplugged drive no longer has.
        const fs::path copy = support::makeTemporaryFolder() / "Copy";
        fs::copy(ownFolder ? heldDrive() / m_output.filename() : libraryAfter(leaving), copy,
                 fs::copy_options::recursive);
        std::vector<std::string> missing = rowsWithoutFiles(copy);
        // The files saved before the folder went went with it.
        if (ownFolder && leaving == Leaving::Moved) {
            std::erase_if(missing, [&](const std::string& file) {
                return fs::is_regular_file(heldDrive() / "Moved" / fs::path(file).lexically_relative("/walker"));
            });
        }
        if (ownFolder && leaving == Leaving::Removed)
            continue;
        EXPECT_THAT(missing, IsEmpty());
    }
}

} // namespace
} // namespace corvane::dravelin
