/*
 * Puts the output folder or the library in it into a bad state, starts the core on it, and checks
 * the exact answer and that the files were left alone. The first test runs a table of such states,
 * each built from the same saved copy, with checksums taken before the start and after the
 * shutdown. The other tests cover sharing the library, losing its place under a running core, and
 * the longest path. They share the fixture's output folder and context, so a round has to shut the
 * core down and undo its obstacle before the next begins.
 */
#include "CoreFixture.h"

#include <support/Files.h>
#include <support/LibraryHolders.h>
#include <support/Process.h>
#include <support/Wait.h>

#include <functional>

#include <unistd.h>

namespace corvane::dravelin {
namespace {

namespace fs = std::filesystem;
using Loading = ApplicationContextLoadingResult;
using support::Hold;

/// What is found in the output folder where a library should be, and what the core must answer.
struct Finding
{
    std::string what;
    // Changes `folder`, the output folder, and may put things aside in `scratch`. The returned
    // holder keeps a mount, transaction or lock in force until it is reset; an empty one means
    // that the change is in the files alone.
    std::function<Hold(const fs::path& folder, const fs::path& scratch)> arrange;
    Loading expected;
    /// Whether the library loads once the holder has gone: what stood in the way was only held.
    bool loadsAfterwards = false;
};

class LibraryFolder : public CoreFixture
{
protected:
    /// A library with one saved post, copied aside for each finding.
    void makeLibrary()
    {
        ASSERT_EQ(start(), Loading::Success);
        ASSERT_EQ(fetch(m_alice.posts.front().link()).result, SingleMediaReceivingResult::Succeeded);
        // The core is closed before the copy, since an open SQLite database can have part of its
        // data in the journal.
        shutDown();
        fs::copy(m_output, m_pristine, fs::copy_options::recursive);
    }

    // The folder is removed first because this copy fails on files that exist, and because links
    // or journals added by the last finding would otherwise stay. Any mount on it must have been
    // released by then.
    void restoreLibrary()
    {
        fs::remove_all(m_output);
        fs::copy(m_pristine, m_output, fs::copy_options::recursive);
    }

    const fs::path m_pristine = support::makeTemporaryFolder() / "Pristine";
};

// Runs the command line tool, so the statement comes from another process with its own connection.
// A command that fails throws.
std::string sqlite(const fs::path& file, const std::string& statement)
{
    return support::run({"sqlite3", file, statement});
}

TEST_F(LibraryFolder, whatIsNotAUsableLibraryIsToldByItsCauseAndLeftAsItWas)
{
    const Finding findings[] = {
        {"another program's database",
         [](const fs::path& folder, const fs::path&) {
             // Without this the tool would add its table to the library instead of making a
             // database of its own.
             fs::remove(folder / "data.sqlite");
             sqlite(folder / "data.sqlite", "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('mine')");
             return Hold();
         },
         Loading::NotALibraryError},
        {"the journal of another database beside the library",
         [](const fs::path& folder, const fs::path& scratch) {
             // The tool copies the journal while it still has it open, before it writes it into its own file.
             support::run({"sqlite3", scratch / "other.sqlite", "PRAGMA journal_mode = WAL",
                           "CREATE TABLE notes (text TEXT)", "INSERT INTO notes VALUES ('mine')",
                           ".shell cp '" + (scratch / "other.sqlite-wal").string() + "' '" +
                               (folder / "data.sqlite-wal").string() + "'"});
             return Hold();
         },
         Loading::NotALibraryError},
        {"a journal without its database",
         [](const fs::path& folder, const fs::path& scratch) {
             support::run({"sqlite3", scratch / "other.sqlite", "PRAGMA journal_mode = WAL", "CREATE TABLE t (a)",
                           ".shell cp '" + (scratch / "other.sqlite-wal").string() + "' '" +
                               (folder / "data.sqlite-wal").string() + "'"});
             // Now the copied journal has no database to belong to. A start makes a library where
             // there is none, but here it must not.
             fs::remove(folder / "data.sqlite");
             return Hold();
         },
         Loading::DatabaseDamagedError},
        {"an empty database file",
         [](const fs::path& folder, const fs::path&) {
             // Zero bytes count as damage, unlike the database without tables in the next test,
             // which has a header and becomes a library.
             support::writeFile(folder / "data.sqlite", "");
             return Hold();
         },
         Loading::DatabaseDamagedError},
        {"text in place of the database",
         [](const fs::path& folder, const fs::path&) {
             support::writeFile(folder / "data.sqlite", "shopping list\n");
             return Hold();
         },
         Loading::DatabaseDamagedError},
        {"a file in place of the output folder",
         [](const fs::path& folder, const fs::path&) {
             fs::remove_all(folder);
             support::writeFile(folder, "my notes\n");
             return Hold();
         },
         Loading::OutputFolderNotAFolderError},
        {"a link to nothing in place of the output folder, as to a drive that is not connected",
         [](const fs::path& folder, const fs::path& scratch) {
             // A rename does not cross file systems, so the scratch folder has to lie on the same
             // one as the output folder.
             fs::rename(folder, scratch / "drive");
             // Just `gone` is missing while its parent exists, so the target could be made; the
             // start must report the link instead.
             fs::create_directory_symlink(scratch / "drive/gone", folder);
             return Hold();
         },
         Loading::OutputFolderLinkBrokenError},
        {"a link that leads round to itself in place of the output folder",
         [](const fs::path& folder, const fs::path&) {
             fs::remove_all(folder);
             fs::create_symlink(folder, folder);
             return Hold();
         },
         Loading::OutputFolderLinkLoopError},
        {"a link in place of the library that leads to one outside the output folder",
         [](const fs::path& folder, const fs::path& scratch) {
             // The library stays whole and reachable through the link, so its place is the one
             // reason to refuse it.
             fs::rename(folder / "data.sqlite", scratch / "data.sqlite");
             fs::create_symlink(scratch / "data.sqlite", folder / "data.sqlite");
             return Hold();
         },
         Loading::LibraryLinkLeadingOutError},
        {"a folder in place of the library's journal",
         [](const fs::path& folder, const fs::path&) {
             fs::create_directory(folder / "data.sqlite-wal");
             return Hold();
         },
         Loading::LibraryJournalNotAFileError},
        // Read at the start too, where an interrupted change in the older form left it.
        {"a link in place of the library's other journal",
         [](const fs::path& folder, const fs::path& scratch) {
             // The target exists, so it is the link itself that is refused, not a broken one.
             support::writeFile(scratch / "elsewhere", "");
             fs::create_symlink(scratch / "elsewhere", folder / "data.sqlite-journal");
             return Hold();
         },
         Loading::LibraryJournalNotAFileError},
        {"a journal that cannot be written",
         [](const fs::path& folder, const fs::path&) {
             // The mount needs a file to lie on. The folder around it stays writable, which sets
             // this apart from the read-only folder below, and an empty journal does not keep the
             // library from loading later.
             support::writeFile(folder / "data.sqlite-wal", "");
             return support::readOnlyMount(folder / "data.sqlite-wal");
         },
         Loading::LibraryJournalNotWritableError, true},
        // SQLite makes the file before it finds no room to write it: a file left would read as a damaged library.
        {"a full disk where the library is to be made",
         [](const fs::path& folder, const fs::path&) {
             // Emptied so that the start has to make a library. None with a saved post remains
             // afterwards, hence no second start for this finding.
             fs::remove_all(folder);
             fs::create_directory(folder);
             return support::fullMount(folder);
         },
         Loading::OutputFolderFullError},
        {"a read-only output folder",
         [](const fs::path& folder, const fs::path&) { return support::readOnlyMount(folder); },
         Loading::OutputFolderNotWritableError, true},
        {"a write transaction of another program",
         [](const fs::path& folder, const fs::path&) {
             return support::writeTransactionOfAnotherProgram(folder / "data.sqlite");
         },
         Loading::DatabaseInUseError, true},
        {"another copy of the program",
         [](const fs::path& folder, const fs::path&) { return support::folderLockOfAnotherProcess(folder); },
         Loading::LibraryInUseError, true},
    };

    makeLibrary();
    for (const Finding& finding : findings) {
        restoreLibrary();
        // Each finding gets its own scratch folder, as several use the same names in it.
        Hold holder = finding.arrange(m_output, support::makeTemporaryFolder());
        // Taken after the arrangement, so what that put there also has to survive the start.
        const auto before = support::checksums(m_output);
        // An EXPECT, so that a wrong answer still reaches the shutdown and the release below and
        // the other findings run.
        EXPECT_EQ(start(), finding.expected) << finding.what;
        // The context exists even after a refused start, and must throw rather than pass for an
        // empty library.
        EXPECT_THROW(m_context->singleMedias(), std::runtime_error) << finding.what;
        // The window names the journal at fault, and no other.
        const bool aboutAJournal = finding.expected == Loading::LibraryJournalNotAFileError ||
                                   finding.expected == Loading::LibraryJournalNotWritableError;
        // Asked while the holder is still in force, since the read-only mount is what puts that
        // journal at fault. An empty answer means that no journal is.
        const std::string journal = ApplicationContext::libraryJournalAtFault(m_output.string());
        EXPECT_EQ(!journal.empty(), aboutAJournal) << finding.what << ": " << journal;
        if (aboutAJournal) {
            // One condition for each journal finding: the link, the folder, and the read-only
            // mount, on which `access` fails even for root.
            EXPECT_TRUE(fs::is_symlink(journal) || fs::is_directory(journal) || access(journal.c_str(), W_OK) != 0)
                << finding.what << ": " << journal;
        }
        // Shut down before the second checksums, so that anything written on closing shows as
        // well.
        shutDown();
        EXPECT_EQ(support::checksums(m_output), before) << finding.what;

        // Has to come before the next start and the next `restoreLibrary`, which could not remove
        // a folder under a read-only mount.
        holder.reset();
        if (!finding.loadsAfterwards)
            continue;
        ASSERT_EQ(start(), Loading::Success) << finding.what;
        // The saved post is still there, so the refused start cost the library nothing.
        EXPECT_EQ(m_context->singleMedias().size(), 1u) << finding.what;
        shutDown();
    }
}

TEST_F(LibraryFolder, aDatabaseOfNothingBecomesALibraryAndTheLibraryStaysLockedWhileInUse)
{
    // What a start cut short between making the file and its first write leaves behind.
    fs::create_directories(m_output);
    sqlite(m_output / "data.sqlite", "PRAGMA journal_mode = WAL");
    ASSERT_EQ(start(), Loading::Success);
    ASSERT_EQ(fetch(m_alice.posts.front().link()).result, SingleMediaReceivingResult::Succeeded);

    // A second core in this process shares the lock, and SQLite's own lock keeps it out of the database.
    webengine::WebEngineView view;
    Loading second{};
    const auto other = openLibrary(m_output, view, second);
    EXPECT_EQ(second, Loading::DatabaseInUseError);
    // Gone before the check below, which thus also shows that its leaving does not drop the first
    // core's lock.
    other->shutdown();
    // Another process is refused at the folder.
    EXPECT_THROW(support::run({"flock", "--nonblock", m_output, "true"}), std::runtime_error);
}

TEST_F(LibraryFolder, aLibraryThatLeavesItsPlaceTakesNothingMoreAndAMissingFolderIsNotMadeUnasked)
{
    const struct
    {
        std::string what;
        std::function<void(const fs::path& folder, const fs::path& aside)> change;
    } changes[] = {
        {"the folder moved", [](const fs::path& folder, const fs::path& aside) { fs::rename(folder, aside); }},
        {"the folder removed", [](const fs::path& folder, const fs::path&) { fs::remove_all(folder); }},
        {"the database replaced",
         [](const fs::path& folder, const fs::path& aside) {
             fs::create_directories(aside);
             fs::rename(folder / "data.sqlite", aside / "data.sqlite");
             // A file of the right name is there again, so finding one at the path is not enough
             // to call the library in place.
             support::writeFile(folder / "data.sqlite", "");
         }},
    };
    // Not the post that each round saves, so fetching it would have files to write.
    const site::Post& next = m_alice.posts[1];
    for (const auto& [what, change] : changes) {
        fs::remove_all(m_output);
        ASSERT_EQ(start(), Loading::Success) << what;
        ASSERT_EQ(fetch(m_alice.posts.front().link()).result, SingleMediaReceivingResult::Succeeded) << what;
        EXPECT_TRUE(m_context->libraryInPlace()) << what;

        const fs::path aside = support::makeTemporaryFolder() / "Aside";
        change(m_output, aside);
        // Files that the core holds open move along with a rename, so a late write could show in
        // `aside` alone. Either path may be missing here.
        const auto before = std::pair(support::checksums(m_output), support::checksums(aside));
        EXPECT_FALSE(m_context->libraryInPlace()) << what;
        EXPECT_EQ(fetch(next.link()).info, SingleMediaReceivingResult::DirectoryCreationError) << what;
        EXPECT_EQ(std::pair(support::checksums(m_output), support::checksums(aside)), before) << what;
        shutDown();
    }

    // At the start, a folder where a library had been may be a drive that is not plugged in.
    fs::remove_all(m_output);
    // The two starts below differ in this flag alone.
    m_makeMissingFolder = false;
    EXPECT_EQ(start(), Loading::OutputFolderMissingError);
    EXPECT_FALSE(fs::exists(m_output));
    m_makeMissingFolder = true;
    EXPECT_EQ(start(), Loading::Success);
}

/// A folder below `base` whose path has exactly `length` bytes.
fs::path folderOfLength(fs::path base, std::size_t length)
{
    constexpr std::size_t longestName = 255;
    // From 20 bytes to 300, `left` is 279, a name of 255 makes 276, and one of 23 makes 300. With
    // `left` at 256 the name is cut to 254, since 255 would leave 0 for the last. A base already
    // longer than `length` comes back unchanged.
    while (base.string().size() < length) {
        const std::size_t left = length - base.string().size() - 1;
        // A last name of at least one byte must remain.
        const std::size_t name = left > longestName ? std::min(longestName, left - 2) : left;
        base /= std::string(name, 'n');
    }
    return base;
}

TEST_F(LibraryFolder, anOutputFolderUpToTheLongestThatSQLiteTakesHoldsALibraryAndALongerOneIsRefusedUntouched)
{
    // Links are resolved first, so the length counted is also that of the real path.
    const fs::path base = fs::canonical(support::makeTemporaryFolder());
    const std::size_t longest = ApplicationContext::maxOutputFolderLength();
    webengine::WebEngineView view;
    for (const std::size_t length : {longest, longest + 1}) {
        const fs::path folder = folderOfLength(base / std::to_string(length), length);
        // Guards the test itself: one byte off, and neither side of the limit would be tried.
        ASSERT_EQ(folder.string().size(), length);
        // Gives the checksums something to compare, and makes the folders, as `folderOfLength`
        // just composes a path.
        support::writeFile(folder / "my notes.txt", "notes");
        const auto before = support::checksums(folder);

        Loading result{};
        const auto context = openLibrary(folder, view, result);
        context->shutdown();
        if (length == longest) {
            EXPECT_EQ(result, Loading::Success);
            EXPECT_TRUE(fs::exists(folder / "data.sqlite"));
        } else {
            EXPECT_EQ(result, Loading::OutputFolderPathTooLongError);
            EXPECT_EQ(support::checksums(folder), before);
        }
    }
}

} // namespace
} // namespace corvane::dravelin
