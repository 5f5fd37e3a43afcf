/*
 * Runs FileSystem's copying, removing, text and path functions against real files, links and
 * limits of Linux. The fixture gives each test a new temporary folder as its working folder, which
 * the relative paths start from. Failures are provoked by real means, such as a file size limit,
 * /dev/full or a mount that gives no answer.
 */
#include <Base/system/FileSystem.h>
#include <support/Files.h>
#include <support/Process.h>
#include <support/StalledMount.h>
#include <support/qt/Printers.h>

#include <csignal>
#include <sys/resource.h>

using namespace testing;
using Base::FileSystem;
using support::listFiles;
using support::readFile;
using support::writeFile;
namespace fs = std::filesystem;

namespace {

class FileSystemTest : public Test
{
    void SetUp() override { fs::current_path(support::makeTemporaryFolder()); }
};

TEST_F(FileSystemTest, CopyReplacesAFolderWithItsModesAndLinksEvenUnderARunningProgram)
{
    writeFile("new/program", "#!/bin/sh");
    fs::permissions("new/program", fs::perms::owner_all);
    writeFile("new/lib/.hidden", "new");
    fs::create_symlink("../program", "new/lib/up");
    fs::create_symlink("/bin/sh", "new/absolute");
    fs::create_symlink("nowhere", "new/dangling");
    writeFile("old/lib/.hidden", "old");
    fs::create_symlink("/bin/sh", "old/absolute");
    // Linux refuses to open a running program's file for writing, so the copy over it succeeds
    // only by putting a new file in its place.
    fs::copy_file("/bin/sleep", "old/program");
    const support::Process running({"old/program", "600"});

    EXPECT_FALSE(FileSystem::copy("new/lib", "old/lib"));
    EXPECT_EQ(readFile("old/lib/.hidden"), "old");

    ASSERT_TRUE(FileSystem::copy("new", "old", true));
    EXPECT_EQ(listFiles("old"), listFiles("new"));
    EXPECT_EQ(readFile("old/lib/.hidden"), "new");
    EXPECT_EQ(fs::status("old/program").permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::read_symlink("old/lib/up"), "../program");
    EXPECT_EQ(fs::read_symlink("old/dangling"), "nowhere");

    // The fourth argument leaves subfolders out: the program is copied, lib is not.
    ASSERT_TRUE(FileSystem::copy("new", "flat", false, false));
    EXPECT_TRUE(fs::exists("flat/program"));
    EXPECT_FALSE(fs::exists("flat/lib"));
}

TEST_F(FileSystemTest, FailedCopyLosesNothing)
{
    writeFile("d/kept", "precious");
    writeFile("d/large", support::randomBytes(100'000));
    fs::create_symlink("kept", "d/link");
    const auto before = listFiles(".");

    EXPECT_FALSE(FileSystem::copy("d/missing", "d/kept", true));
    // This call and the next name the target itself, by a roundabout path and through a link;
    // clearing the target first would destroy the source.
    EXPECT_FALSE(FileSystem::copy("d/kept", "d/../d/kept", true));
    EXPECT_FALSE(FileSystem::copy("d/link", "d/kept", true));
    EXPECT_FALSE(FileSystem::copy("d/kept", "d", true));
    EXPECT_FALSE(FileSystem::copy("d", "d", true));
    EXPECT_FALSE(FileSystem::copy("d", "d/inside", true));

    // A write past the limit kills the process by default; with the signal ignored it fails with
    // an error instead. The limit is 10 bytes short of the 100,000, so the copy breaks off near
    // its end, when d/kept must still be whole.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit almostEnough{99'990, RLIM_INFINITY};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &almostEnough), 0);
    EXPECT_FALSE(FileSystem::copy("d/large", "d/kept", true));

    EXPECT_TRUE(readFile("d/kept") == "precious");
    EXPECT_EQ(listFiles("."), before);
}

TEST_F(FileSystemTest, RemoveNeverFollowsALink)
{
    writeFile("library/video", "precious");
    writeFile("d/sub/file", "");
    for (const char* link : {"link", "slashed", "d/link", "d/sub/link"})
        fs::create_directory_symlink(fs::absolute("library"), link);

    // With the second argument a folder is emptied and kept, as d is below, but a link goes itself
    // and its target stays.
    EXPECT_TRUE(FileSystem::remove("link", true));
    // A path that ends in a slash reaches the folder behind the link, so passing it on unchanged
    // would not act on the link.
    EXPECT_TRUE(FileSystem::remove("slashed/"));
    EXPECT_FALSE(FileSystem::remove("d", false, false));
    EXPECT_TRUE(FileSystem::remove("d", true));
    EXPECT_TRUE(fs::is_empty("d"));
    EXPECT_FALSE(FileSystem::remove("link"));
    EXPECT_FALSE(FileSystem::remove(""));
    EXPECT_THAT(listFiles("."), ElementsAre("library/video"));
}

TEST_F(FileSystemTest, TextFiles)
{
    ASSERT_TRUE(FileSystem::writeToFile("text", "один\r\n\ntwo\n"));
    EXPECT_THAT(FileSystem::readLines("text"), ElementsAre("один", "", "two"));
    EXPECT_EQ(FileSystem::readText("text"), "одинtwo");
    // /dev/full can be opened but fails each write for lack of space, so the error may show only
    // when buffered text is flushed.
    EXPECT_FALSE(FileSystem::writeToFile("/dev/full", "lost"));
    EXPECT_FALSE(FileSystem::writeToFile("missing/text", "lost"));
}

TEST_F(FileSystemTest, NamesFitTheFileSystem)
{
    // A name may take 255 bytes, and these letters take one, two and four in UTF-8. The last fits
    // 63 times: 63 * 4 and 1 for the mark make 253, and one more would make 257.
    for (const char* letter : {"a", "ж", "😀"}) {
        const QString name = FileSystem::validateDirBaseName(QString(letter).repeated(300));
        EXPECT_THAT(name.toStdString(), AllOf(EndsWith(std::string(letter) + '~'), SizeIs(AllOf(Ge(252), Le(255)))));
        EXPECT_TRUE(QDir().mkdir(name));
    }
    EXPECT_EQ(FileSystem::validateDirBaseName("../a:b"), "ab");
    EXPECT_EQ(FileSystem::generateFilePath("/", "../a?", "mp4"), "/a.mp4");
    EXPECT_EQ(FileSystem::generateFilePath("d", "a", ".mp4"), QDir::currentPath() + "/d/a.mp4");
    // The longest path counts: 2 + 1 + 4100 = 4103 bytes, 8 more than the 4095 that PATH_MAX
    // leaves beside the closing null. The 2050 letters below take two bytes each and give the
    // same.
    EXPECT_EQ(FileSystem::countExtraSymbols("/d", {"z", QString(4100, 'a')}), 8);
    EXPECT_EQ(FileSystem::countExtraSymbols("/d", {QString("ж").repeated(2050)}), 8);
    EXPECT_EQ(FileSystem::normalizePath("A//b/../c"), QDir::currentPath() + "/A/c");
}

TEST_F(FileSystemTest, WritableLocationIsEmptyIfItCannotBeMade)
{
    const QString cache = FileSystem::location(QStandardPaths::GenericCacheLocation, true);
    EXPECT_EQ(cache, QDir::homePath() + "/.cache/Pelmora");
    writeFile(cache.toStdString(), "a file in the way");
    EXPECT_EQ(FileSystem::location(QStandardPaths::GenericCacheLocation, true, true), "");
}

/// The threads of this process, which include one for each folder that the share holds from being made.
std::size_t threadCount()
{
    return std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator());
}

// The program's data folder lies on a share that has stopped answering, and its folders are asked for in turn as it
// starts: the log folder inside the data folder, and the data folder itself. Each wait for the share costs the start
// as long as a folder may take to be made, so the share is waited for once.
TEST_F(FileSystemTest, AFolderThatGaveNoAnswerInTimeIsNotWaitedForAgainNorAnyFolderInIt)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    const fs::path folder = data.toStdString();
    // The share's one file stands where the data folder is to be, and is never found.
    support::StalledMount mount(folder.parent_path(), folder.filename(), 1);
    mount.holdStatus();
    const std::size_t before = threadCount();
    EXPECT_TRUE(mount.returnsWhileLooksAreHeld([&] {
        // The first call gives up while its thread stays blocked; the second has to fail from what
        // that one learnt, without a thread of its own.
        EXPECT_EQ(FileSystem::location(QStandardPaths::AppLocalDataLocation, true, true), "");
        EXPECT_FALSE(FileSystem::madeInTime(data));
    }));
    // One thread waits for the share, which holds it until the share goes.
    EXPECT_EQ(threadCount() - before, 1u) << "the share was waited for again";
}

} // namespace
