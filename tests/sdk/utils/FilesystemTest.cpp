#include "CapturedLog.h"

#include <corvane/utils/Filesystem.h>
#include <corvane/utils/Regex.h>
#include <corvane/utils/Text.h>

#include <boost/algorithm/string/replace.hpp>

#include <gmock/gmock.h>

#include <random>

#include <fcntl.h>

using namespace corvane::filesystem;
using namespace std::string_literals;
using namespace testing;

namespace {

/// A path of `length` bytes below `root`, of names that the file system takes, so that it can be made.
std::string folderOfLength(std::size_t length, const std::string& root = {})
{
    std::string path = root;
    while (length - path.size() > std::size_t(maxFileNameLength()))
        path += "/" + std::string(200, 'd');
    return path + "/" + std::string(length - path.size() - 1, 'e');
}

TEST(FileNames, AreFiltered)
{
    EXPECT_EQ(filterInvalidSymbols("  a:b?c<>d\n.e\0f "s), "abc d .ef");
    EXPECT_EQ(filterInvalidSymbols(":?"), "");
    EXPECT_EQ(filterInvalidSymbols("my..folder.", true), "my folder");
    // Nothing hidden, nothing turned round, and nothing that a copy onto another file system would lose.
    EXPECT_EQ(filterInvalidSymbols(".hidden"), "hidden");
    EXPECT_EQ(filterInvalidSymbols(" . .x. . "), "x");
    EXPECT_EQ(filterInvalidSymbols(".."), "");
    EXPECT_EQ(filterInvalidSymbols("evil/\u202Eevil4pm.exe"), "evil evil4pm.exe");
    EXPECT_EQ(filterInvalidSymbols("a\u200Db\u061C\u200E\u200F\u2060"), "ab");
    EXPECT_EQ(trimFileNameIndex("Clip (1) (12)"), "Clip");
    EXPECT_EQ(trimFileNameIndex("Clip(3)x"), "Clip(3)x");
    EXPECT_EQ(trimFileNameIndex(" (3)"), "(3)");
}

/// What a name for the disk must not hold: it would reorder the name on screen or take no room in it.
const std::vector<std::string> invisibleControls = {"\u202A", "\u202B", "\u202C", "\u202D", "\u202E", "\u2066",
                                                    "\u2067", "\u2068", "\u2069", "\u200E", "\u200F", "\u061C",
                                                    "\u200B", "\u200C", "\u200D", "\u2060", "\uFEFF"};

/// Why the name is not one to put on the disk, or nothing.
std::string fault(const std::string& name)
{
    if (name.starts_with('.'))
        return "hidden";
    for (const std::string& control : invisibleControls) {
        if (name.find(control) != std::string::npos)
            return "holds an invisible control";
    }
    return {};
}

TEST(FileNames, NoTitleMakesAHiddenOrReorderedName)
{
    // Titles of dots, spaces, letters, separators and every invisible control, seeded so that a failure can be
    // run again.
    std::vector<std::string> pieces = invisibleControls;
    pieces.insert(pieces.end(), {".", " ", "a", "/", "\xC3\xA9"});
    const unsigned seed = std::random_device()();
    std::mt19937 random(seed);
    for (int round = 0; round < 5000; ++round) {
        std::string title;
        for (auto count = random() % 7; count > 0; --count)
            title += pieces[random() % pieces.size()];
        const std::string where = "seed " + std::to_string(seed) + ", title " + PrintToString(title);

        for (const bool directory : {false, true}) {
            const std::string filtered = filterInvalidSymbols(title, directory);
            EXPECT_EQ(fault(filtered), "") << where;
            EXPECT_FALSE(filtered.ends_with('.') || filtered.ends_with(' ')) << where;
        }
        const std::string substituted = corvane::toFullWidthFileName(title);
        EXPECT_EQ(fault(substituted), "") << where;
        // A folder name keeps everything that can be seen: it is never empty, so its files do not land elsewhere.
        std::string seen = title;
        for (const std::string& control : invisibleControls)
            boost::replace_all(seen, control, "");
        EXPECT_EQ(substituted.empty(), seen.empty()) << where;
    }
}

TEST(FileNames, AreCroppedByWholeCharacters)
{
    EXPECT_EQ(cropBaseName("abcdef", 2), "abc~");
    EXPECT_EQ(cropBaseName("abcdef", 0), "abcdef");
    EXPECT_EQ(cropBaseName("ab", 1), "ab");
    EXPECT_EQ(cropBaseName("a😀b", 1), "a~");
    EXPECT_EQ(cropBaseName("😀b", 1), "😀b");

    const std::string folder = "/" + std::string(98, 'd') + "/";
    EXPECT_EQ(cropFileName(folder + std::string(251, 'n'), ".mp4"), folder + std::string(251, 'n') + ".mp4");
    EXPECT_EQ(cropFileName(folder + std::string(300, 'n'), ".mp4"), folder + std::string(250, 'n') + "~.mp4");
    EXPECT_EQ(cropFileName(folder + "漢" + std::string(300, 'n'), ".mp4"),
              folder + "漢" + std::string(247, 'n') + "~.mp4");
    // The path has room for 94 more bytes.
    const std::string deep = folderOfLength(4000) + "/";
    EXPECT_EQ(cropFileName(deep + std::string(100, 'n'), ".mp4"), deep + std::string(89, 'n') + "~.mp4");
    EXPECT_EQ(cropFileName(folderOfLength(maxPathLength() + 1) + "/name", ".mp4"), "");
}

TEST(FilePaths, HostileTitlesBecomeFilesInsideTheFolder)
{
    std::string cjk;
    for (int i = 0; i < 300; ++i)
        cjk += "漢";
    const std::vector<std::string> titles = {
        "😀", cjk, cjk.substr(0, 270), std::string(400, 'x'), "*", "", "..", "../x", "/etc/x", "a\0b"s, "\xFF"};

    const auto root = support::makeTemporaryFolder();
    for (const char* extension : {"mp4", ".mp4", "x/../../y", ""}) {
        for (const std::string& title : titles) {
            const std::filesystem::path path = generateFilePath(root / "out", title, extension);
            EXPECT_EQ(path.parent_path(), root / "out");
            EXPECT_TRUE(createFile(path)) << path;
        }
    }
    EXPECT_THAT(support::listFiles(root),
                AllOf(SizeIs(4 * titles.size()), Each(StartsWith("out/")), Each(Not(StartsWith("out/."))),
                      Contains("out/😀.mp4"), Contains("out/😀 (1).mp4"), Contains(EndsWith("漢~ (1).mp4"))));
}

TEST(FilePaths, ADanglingLinkKeepsItsName)
{
    const auto folder = support::makeTemporaryFolder();
    std::filesystem::create_symlink("/nowhere", folder / "Clip.mp4");
    EXPECT_EQ(generateFilePath(folder, "Clip", "mp4"), folder / "Clip (1).mp4");
}

TEST(FilePaths, PartFilesLieBesideTheirTargetWhileThereIsRoom)
{
    const std::string path = generatePartFilePath("/dl/Clip.mp4");
    EXPECT_TRUE(corvane::regexMatch(path, R"(/dl/([0-9a-f]{4}-){3}[0-9a-f]{4}\.part)")) << path;
    EXPECT_NE(generatePartFilePath("/dl/Clip.mp4"), path);

    const auto folderFor = [](std::size_t length) {
        return std::filesystem::path(generatePartFilePath(folderOfLength(length) + "/a.mp4")).parent_path();
    };
    EXPECT_EQ(folderFor(4000), folderOfLength(4000));
    for (const std::size_t length : {4080, 4095, 5000})
        EXPECT_EQ(folderFor(length), std::filesystem::temp_directory_path()) << length;

    const std::string longFolder = folderOfLength(4085, support::makeTemporaryFolder());
    ASSERT_TRUE(createDirectories(longFolder));
    const CapturedLog log;
    setenv("TMPDIR", longFolder.c_str(), 1);
    EXPECT_EQ(generatePartFilePath(longFolder + "/a.mp4"), "");
    EXPECT_THAT(log.text(), HasSubstr("Path too long even for temp directory."));
}

TEST(FilePaths, TakeAllTheRoomThatLinuxGives)
{
    const std::string root = support::makeTemporaryFolder();
    // Deeper than a whole path may be on Windows.
    const std::string folder = folderOfLength(root.size() + 300, root);
    ASSERT_TRUE(createDirectories(folder));
    const std::string clip = generateFilePath(folder, "My clip", "mp4");
    EXPECT_EQ(clip, folder + "/My clip.mp4");
    EXPECT_TRUE(createFile(clip));
    EXPECT_EQ(std::filesystem::path(generatePartFilePath(clip)).parent_path(), folder);

    const std::string deepest = folderOfLength(maxPathLength() - 20, root);
    ASSERT_TRUE(createDirectories(deepest));
    const std::string longest = generateFilePath(deepest, std::string(100, 'n'), "mp4");
    EXPECT_EQ(longest.size(), std::size_t(maxPathLength()));
    EXPECT_TRUE(createFile(longest));

    // One byte more is refused here as the system refuses it.
    boost::system::error_code error;
    EXPECT_FALSE(createFile(longest + "x", error));
    EXPECT_EQ(error, boost::system::errc::filename_too_long);
    EXPECT_EQ(::open((longest + "x").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600), -1);
    EXPECT_EQ(errno, ENAMETOOLONG);
}

TEST(Files, FailuresCarryTheirReason)
{
    const CapturedLog log;
    const auto file = support::makeTemporaryFolder() / "file";
    support::writeFile(file, "kept");
    EXPECT_FALSE(createDirectories(file));

    boost::system::error_code error;
    for (const char* below : {"x", "folder/x"}) {
        errno = 0;
        EXPECT_FALSE(createFile(file / below, error));
        EXPECT_EQ(error, boost::system::errc::not_a_directory);
    }
    EXPECT_FALSE(createFile(folderOfLength(4096), error));
    EXPECT_EQ(error, boost::system::errc::filename_too_long);
    EXPECT_THAT(log.text(), AllOf(HasSubstr("Cannot create directories: "), HasSubstr("Path too long (4096 > 4095)")));
    EXPECT_EQ(support::readFile(file), "kept");
}

TEST(Files, AreWrittenAndReadWhole)
{
    const auto path = support::makeTemporaryFolder() / "new/folder/é.bin";
    const std::string bytes = support::randomBytes(40'000);
    EXPECT_TRUE(writeAll(bytes, openFile(path, "wb").get()));
    EXPECT_THAT(readAll(openFile(path, "rb").get()), ElementsAreArray(bytes));
    EXPECT_FALSE(writeAll(bytes, openFile(path, "rb").get()));
    // A folder opens, but every read of it fails.
    EXPECT_THAT(readAll(openFile(path.parent_path(), "rb").get()), IsEmpty());
}

} // namespace
