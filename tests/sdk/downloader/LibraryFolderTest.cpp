#include "CoreFixture.h"

#include <support/Files.h>
#include <support/Process.h>
#include <support/Wait.h>

#include <csignal>
#include <functional>

namespace corvane::dravelin {
namespace {

namespace fs = std::filesystem;
using Loading = ApplicationContextLoadingResult;
using Holder = std::shared_ptr<void>;

/// A process that holds something of the library until the holder goes.
Holder holdWith(support::Command command, const fs::path& ready)
{
    auto process = std::make_shared<support::Process>(command);
    if (!support::waitUntil([&] { return fs::exists(ready); }))
        throw std::runtime_error("the holder never got ready: " + process->errors());
    return Holder(process.get(), [process](void*) {
        process->signal(SIGKILL);
        process->wait();
    });
}

/// Makes the folder read-only for everybody, root too, while the holder lives.
Holder readOnly(const fs::path& folder)
{
    support::run({"mount", "--bind", folder, folder});
    support::run({"mount", "-o", "remount,bind,ro", folder});
    return Holder(nullptr, [folder](void*) { support::run({"umount", folder}); });
}

/// What is found in the output folder where a library should be, and what the core must answer.
struct Finding
{
    std::string what;
    std::function<Holder(const fs::path& folder, const fs::path& scratch)> arrange;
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
        shutDown();
        fs::copy(m_output, m_pristine, fs::copy_options::recursive);
    }

    void restoreLibrary()
    {
        fs::remove_all(m_output);
        fs::copy(m_pristine, m_output, fs::copy_options::recursive);
    }

    const fs::path m_pristine = support::makeTemporaryFolder() / "Pristine";
};

std::string sqlite(const fs::path& file, const std::string& statement)
{
    return support::run({"sqlite3", file, statement});
}

TEST_F(LibraryFolder, whatIsNotAUsableLibraryIsToldByItsCauseAndLeftAsItWas)
{
    const Finding findings[] = {
        {"another program's database",
         [](const fs::path& folder, const fs::path&) {
             fs::remove(folder / "data.sqlite");
             sqlite(folder / "data.sqlite", "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('mine')");
             return Holder();
         },
         Loading::NotALibraryError},
        {"the journal of another database beside the library",
         [](const fs::path& folder, const fs::path& scratch) {
             // The tool copies the journal while it still has it open, before it writes it into its own file.
             support::run({"sqlite3", scratch / "other.sqlite", "PRAGMA journal_mode = WAL",
                           "CREATE TABLE notes (text TEXT)", "INSERT INTO notes VALUES ('mine')",
                           ".shell cp '" + (scratch / "other.sqlite-wal").string() + "' '" +
                               (folder / "data.sqlite-wal").string() + "'"});
             return Holder();
         },
         Loading::NotALibraryError},
        {"a journal without its database",
         [](const fs::path& folder, const fs::path& scratch) {
             support::run({"sqlite3", scratch / "other.sqlite", "PRAGMA journal_mode = WAL", "CREATE TABLE t (a)",
                           ".shell cp '" + (scratch / "other.sqlite-wal").string() + "' '" +
                               (folder / "data.sqlite-wal").string() + "'"});
             fs::remove(folder / "data.sqlite");
             return Holder();
         },
         Loading::DatabaseDamagedError},
        {"an empty database file",
         [](const fs::path& folder, const fs::path&) {
             support::writeFile(folder / "data.sqlite", "");
             return Holder();
         },
         Loading::DatabaseDamagedError},
        {"text in place of the database",
         [](const fs::path& folder, const fs::path&) {
             support::writeFile(folder / "data.sqlite", "shopping list\n");
             return Holder();
         },
         Loading::DatabaseDamagedError},
        {"a file in place of the output folder",
         [](const fs::path& folder, const fs::path&) {
             fs::remove_all(folder);
             support::writeFile(folder, "my notes\n");
             return Holder();
         },
         Loading::OutputFolderNotAFolderError},
        {"a read-only output folder", [](const fs::path& folder, const fs::path&) { return readOnly(folder); },
         Loading::OutputFolderNotWritableError, true},
        {"a write transaction of another program",
         [](const fs::path& folder, const fs::path& scratch) {
             return holdWith({"sqlite3", folder / "data.sqlite", "BEGIN IMMEDIATE",
                              ".shell touch '" + (scratch / "ready").string() + "'; sleep 600"},
                             scratch / "ready");
         },
         Loading::DatabaseInUseError, true},
        {"another copy of the program",
         [](const fs::path& folder, const fs::path& scratch) {
             // One process holds the lock, so that killing it ends the lock.
             return holdWith({"sh", "-c",
                              "exec 9<'" + folder.string() + "' && flock 9 && touch '" + (scratch / "ready").string() +
                                  "' && exec sleep 600"},
                             scratch / "ready");
         },
         Loading::LibraryInUseError, true},
    };

    makeLibrary();
    for (const Finding& finding : findings) {
        restoreLibrary();
        Holder holder = finding.arrange(m_output, support::makeTemporaryFolder());
        const auto before = support::checksums(m_output);
        EXPECT_EQ(start(), finding.expected) << finding.what;
        EXPECT_THROW(m_context->singleMedias(), std::runtime_error) << finding.what;
        shutDown();
        EXPECT_EQ(support::checksums(m_output), before) << finding.what;

        holder.reset();
        if (!finding.loadsAfterwards)
            continue;
        ASSERT_EQ(start(), Loading::Success) << finding.what;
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
    other->shutdown();
    // Another process is refused at the folder.
    EXPECT_THROW(support::run({"flock", "--nonblock", m_output, "true"}), std::runtime_error);
}

} // namespace
} // namespace corvane::dravelin
