/*
 * Runs the same tests against the 7z and the zip extractor. PackageWriter makes an archive in a
 * temporary folder, the fixture extracts it into a folder beside it, and the tests check the
 * result code, the files on disk and what the recorder was told. The test parameter picks both the
 * writer's format and the extractor, so the two match. Some failures have different codes in the
 * two formats, and there the tests pick the expected number by format.
 */
#include "PackageWriter.h"
#include "SmallDisk.h"

#include <SoftwareUpdate/archive/Extract7z.h>
#include <SoftwareUpdate/archive/ExtractZip.h>

#include <support/Files.h>

#include <sys/stat.h>

#include <clocale>

namespace fs = std::filesystem;

namespace {

/// Takes the place of the update manager's delegates.
class Recorder final : public corvane::lzmacxx::DecodeDelegate, public corvane::minizipcxx::UnzipDelegate
{
public:
    // One set of overrides answers both delegate interfaces, so the same recorder can be handed to
    // either extractor.
    void progress(double percent) override { reports.push_back(percent); }
    bool isCancelled() override { return cancelled; }
    void error(const std::string& message) override { messages.push_back(message); }

    std::vector<double> reports;
    std::vector<std::string> messages;
    // Set before an extraction starts, as the answer to every question whether to stop.
    bool cancelled = false;
};

// The test framework makes a new fixture for each test and format, so each run starts with its own
// temporary folder and an empty recorder. Tests that loop over cases have to reset both
// themselves.
class ArchiveExtractionTest : public testing::TestWithParam<PackageWriter::Format>
{
protected:
    // Extracts the package as it stands on disk, so a test can damage or replace the file first.
    // Returns the extractor's own code, where 0 is success in both formats.
    int extract(const fs::path& package, const corvane::archive::UnpackBudget::Limits& limits = {})
    {
        if (GetParam() == PackageWriter::SevenZip)
            return corvane::archive::extract7z(recorder, package.string(), output.string(), limits);
        return corvane::archive::extractZip(recorder, package.string(), output.string(), limits);
    }

    // Writes and extracts in one step, under the default limits.
    int unpack(const std::vector<PackageWriter::Entry>& entries)
    {
        PackageWriter::write(package, GetParam(), entries);
        return extract(package);
    }

    bool isSevenZip() const { return GetParam() == PackageWriter::SevenZip; }

    // Must be declared before the two paths below, which are built from it: members are
    // initialised in the order of their declaration. The output lies directly inside, so an entry
    // that climbs one step out of it lands here, where a test can find it.
    const fs::path folder = support::makeTemporaryFolder();
    const fs::path package = folder / "package";
    const fs::path output = folder / "out";
    Recorder recorder;

private:
    void SetUp() override { fs::create_directory(output); }
};

TEST_P(ArchiveExtractionTest, UnpacksAProgramWithItsModesAndLinks)
{
    ASSERT_EQ(unpack(PackageWriter::program("#!/bin/sh\n")), 0);

    EXPECT_EQ(support::readFile(output / "pelmora/pelmora"), "#!/bin/sh\n");
    EXPECT_EQ(fs::status(output / "pelmora/pelmora").permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
    EXPECT_EQ(fs::read_symlink(output / "pelmora/lib/libpelmora.so"), "libpelmora.so.1");
    // Read through the link, so this also shows that the link's target was unpacked beside it.
    EXPECT_EQ(support::readFile(output / "pelmora/lib/libpelmora.so"), "library");
    EXPECT_THAT(recorder.messages, testing::IsEmpty());
    // Zip reports each entry as it starts, 7z as it ends.
    const std::vector<double> expected =
        isSevenZip() ? std::vector<double>{25, 50, 75, 100} : std::vector<double>{0, 25, 50, 75, 100};
    // Four entries give steps of 25, which a double holds exactly, so the values can be compared
    // for equality.
    EXPECT_EQ(recorder.reports, expected);
    EXPECT_EQ(support::listFiles(output).size(), 3U) << "no part file is left behind";
}

TEST_P(ArchiveExtractionTest, CreatesMissingFoldersAndReplacesFiles)
{
    // This file and its folders exist before unpacking, whereas x/y has neither a folder on disk
    // nor an entry in the archive.
    support::writeFile(output / "a/b/old.txt", "old");
    ASSERT_EQ(unpack({{"a/b/old.txt", "new"}, {"x/y/z.txt", ""}, {"Äpfel.txt", "ä"}}), 0);

    EXPECT_EQ(support::readFile(output / "a/b/old.txt"), "new");
    EXPECT_TRUE(fs::is_regular_file(output / "x/y/z.txt"));
    // An entry without content must still create its file.
    EXPECT_EQ(fs::file_size(output / "x/y/z.txt"), 0U);
    EXPECT_EQ(support::readFile(output / "Äpfel.txt"), "ä");
}

TEST_P(ArchiveExtractionTest, ReadsNamesThatAreNotAsciiInTheCLocale)
{
    // Written before the locale changes, so that the C locale bears on the extraction and not on
    // the writing of the package.
    PackageWriter::write(package, GetParam(), {{"Ä/ö.txt", "x"}});
    std::setlocale(LC_ALL, "C");
    ASSERT_EQ(extract(package), 0);
    EXPECT_EQ(support::readFile(output / "Ä/ö.txt"), "x");
}

TEST_P(ArchiveExtractionTest, RefusesEveryEntryThatWouldLandOutsideTheFolder)
{
    using Entries = std::vector<PackageWriter::Entry>;
    // Each case is a package of its own. The target self/../.. does not begin with a parent
    // reference, so a look at its start would miss it. In the last case neither the name
    // l/outside.txt nor the link's target leaves the folder, yet writing through the link is
    // refused.
    const std::vector<std::pair<std::string, Entries>> cases = {
        {"a parent reference", {{"../outside.txt", "x"}}},
        {"a deeper parent reference", {{"pelmora/../../outside.txt", "x"}}},
        {"an absolute name", {{(folder / "outside.txt").string(), "x"}}},
        {"a link pointing up", {{"up", "../", PackageWriter::Link}}},
        {"a link pointing up from a folder", {{"d/up", "../../outside.txt", PackageWriter::Link}}},
        {"a link with a hidden way up",
         {{"self", ".", PackageWriter::Link}, {"up", "self/../..", PackageWriter::Link}}},
        {"an absolute link", {{"abs", folder.string(), PackageWriter::Link}}},
        // The package's program folder is installed alone, so its links must stay inside it.
        {"a link out of the program folder", {{"pelmora/up", "..", PackageWriter::Link}}},
        {"a link beside the program folder", {{"pelmora/share", "../share", PackageWriter::Link}}},
        {"a write through a link",
         {{"sub/", "", PackageWriter::Folder}, {"l", "sub", PackageWriter::Link}, {"l/outside.txt", "x"}}},
    };
    for (const auto& [name, entries] : cases) {
        SCOPED_TRACE(name);
        // The count of messages below is for one case, and a link left from the case before could
        // change where an entry lands.
        recorder = {};
        fs::remove_all(output);
        fs::create_directory(output);

        EXPECT_EQ(unpack(entries), 3);
        EXPECT_EQ(recorder.messages.size(), 1U);
        // One step above the output is this folder, so a file that escaped would be listed here by
        // its plain name.
        EXPECT_THAT(support::listFiles(folder), testing::Not(testing::Contains("outside.txt")));
        // The listing above would show a file written through the link as out/sub/outside.txt, so
        // that place is checked separately.
        EXPECT_FALSE(fs::exists(output / "sub/outside.txt"));
    }
}

TEST_P(ArchiveExtractionTest, RefusesADamagedEntryAndKeepsNothingUnderItsName)
{
    const std::string content = support::randomBytes(100000);
    PackageWriter::write(package, GetParam(), {{"first.txt", "fine"}, {"pelmora", content}}, true);
    std::string bytes = support::readFile(package);
    // Finds the content by its first 64 bytes. This needs the package to hold it uncompressed; the
    // assertion below stops the test if it does not.
    const std::size_t start = bytes.find(content.substr(0, 64));
    ASSERT_NE(start, std::string::npos);
    // One flipped bit, 5000 bytes into the content, damages the data of the entry and leaves the
    // archive's structure readable.
    bytes[start + 5000] = static_cast<char>(bytes[start + 5000] ^ 0x01);
    support::writeFile(package, bytes);

    EXPECT_EQ(extract(package), 2);
    EXPECT_EQ(recorder.messages.size(), 1U);
    // The extractor has to learn of the damage before the file gets its final name, or remove it
    // afterwards; either way a broken program must not be found there.
    EXPECT_FALSE(fs::exists(output / "pelmora"));
}

TEST_P(ArchiveExtractionTest, StopsAfterTheEntryAtWhichItIsCancelled)
{
    // Cancelled from the start, yet the first entry is still unpacked whole: the stop takes effect
    // between entries, so no half-written file results.
    recorder.cancelled = true;
    EXPECT_EQ(unpack({{"first.txt", "one"}, {"second.txt", "two"}}), isSevenZip() ? 1 : 5);
    EXPECT_EQ(support::readFile(output / "first.txt"), "one");
    EXPECT_FALSE(fs::exists(output / "second.txt"));
}

TEST_P(ArchiveExtractionTest, AnswersAnEmptyArchiveAndAFileThatIsNone)
{
    // An archive without entries is a success, and with nothing to unpack no progress is reported.
    EXPECT_EQ(unpack({}), 0);
    EXPECT_THAT(recorder.reports, testing::IsEmpty());

    support::writeFile(package, "no archive at all");
    // For a file that is no archive, 7z answers 2 and a message naming the call that failed; zip
    // answers 4 and leaves the message to its caller.
    if (isSevenZip()) {
        EXPECT_EQ(extract(package), 2);
        EXPECT_THAT(recorder.messages, testing::ElementsAre(testing::HasSubstr("SzArEx_Open")));
    } else {
        EXPECT_EQ(extract(package), 4);
        EXPECT_THAT(recorder.messages, testing::IsEmpty());
    }
    // A missing file gets the same code as one that is no archive.
    EXPECT_EQ(extract(folder / "missing"), isSevenZip() ? 2 : 4);
}

TEST_P(ArchiveExtractionTest, NeverGivesOthersWriteAndHonoursTheUmask)
{
    struct Case
    {
        mode_t umask;
        // The mode stored in the archive. With a umask of 0, 0777 must still come out as 0755,
        // because write for group and others is dropped whatever the umask; a umask of 077 then
        // turns 0755 into 0700.
        unsigned packed;
        unsigned expected;
    };
    // Zip adds the owner's read and, without the DOS read-only bit, write; 7z takes the mode as it is.
    const std::vector<Case> cases = {{0, 0777, 0755},
                                     {0, 0755, 0755},
                                     {022, 0666, 0644},
                                     {077, 0755, 0700},
                                     {0, 0444, isSevenZip() ? 0444U : 0644U}};
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << "umask " << test.umask << ", packed " << test.packed);
        fs::remove_all(output);
        fs::create_directory(output);
        // The umask belongs to the whole process, so it is changed for the extraction alone. The
        // result is kept and asserted after the old mask is back, because a failing assertion
        // leaves the test at once.
        const mode_t previous = ::umask(test.umask);
        const int result =
            unpack({{"bin/", "", PackageWriter::Folder, 0777}, {"bin/tool", "x", PackageWriter::File, test.packed}});
        ::umask(previous);
        ASSERT_EQ(result, 0);
        EXPECT_EQ(fs::status(output / "bin/tool").permissions(), static_cast<fs::perms>(test.expected));
        // The folder was packed as 0777, so it loses the write of group and others first and then
        // what the umask takes, for example 0700 under 077.
        EXPECT_EQ(fs::status(output / "bin").permissions(), static_cast<fs::perms>(0755 & ~test.umask));
    }
}

/// Neither format holds hard links: what an archiver writes for one is an empty file of its own, and it is
/// unpacked as such, never as a second name of a file inside or outside the folder.
TEST_P(ArchiveExtractionTest, MakesNoHardLinks)
{
    const fs::path outside = folder / "outside.txt";
    support::writeFile(outside, "outside");
    ASSERT_EQ(unpack({{"a.txt", "inside"},
                      {"b.txt", "a.txt", PackageWriter::HardLink},
                      {"c.txt", outside.string(), PackageWriter::HardLink},
                      {"d.txt", "../outside.txt", PackageWriter::HardLink}}),
              0);
    // A link count of 1 rules out a second name for a file, and the empty content rules out a copy
    // of the file that the entry named.
    for (const std::string& file : support::listFiles(output)) {
        SCOPED_TRACE(file);
        EXPECT_EQ(fs::hard_link_count(output / file), 1U);
        EXPECT_EQ(support::readFile(output / file), file == "a.txt" ? "inside" : "");
    }
    // The file outside must be neither linked to nor overwritten.
    EXPECT_EQ(fs::hard_link_count(outside), 1U);
    EXPECT_EQ(support::readFile(outside), "outside");
}

TEST_P(ArchiveExtractionTest, StopsAPackageThatUnpacksToMoreThanAnyUpdate)
{
    struct Case
    {
        std::string name;
        std::vector<PackageWriter::Entry> entries;
        corvane::archive::UnpackBudget::Limits limits;
    };
    // 8 MiB of one byte value, which packs into very little: the size of the package says nothing
    // about what it unpacks to.
    const std::string zeros(8 << 20, '\0');
    const std::vector<Case> cases = {
        {"a run of zeros that packs a thousandfold", {{"pelmora/zeros", zeros}}, {}},
        {"entries that together pass the total",
         {{"a", support::randomBytes(600)}, {"b", support::randomBytes(600, 2)}},
         {.maxTotalSize = 1000}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        recorder = {};
        fs::remove_all(output);
        fs::create_directory(output);
        PackageWriter::write(package, GetParam(), test.entries);

        // Passing a limit has its own code in each format, apart from those for damage and for a
        // full disk.
        EXPECT_EQ(extract(package, test.limits), isSevenZip() ? 6 : 7);
        EXPECT_THAT(recorder.messages, testing::ElementsAre(testing::HasSubstr("more than any update holds")));
        EXPECT_FALSE(fs::exists(output / test.entries.back().name)) << "the entry that passed is not kept";
        // The entries before the one that passed the limit stay: a with its 600 bytes fits into
        // 1000, and b would make 1200. The package of zeros has no earlier entry, so nothing
        // remains.
        EXPECT_EQ(support::listFiles(output).size(), test.entries.size() - 1) << "no part file is left behind";
    }
    // A real program, and one that just fits its total, pass.
    EXPECT_EQ(unpack(PackageWriter::program("#!/bin/sh\n")), 0);
    PackageWriter::write(package, GetParam(), {{"a", support::randomBytes(600)}});
    // The total may be reached but not passed: 600 bytes fit a limit of 600. The limits not named
    // here keep their defaults.
    EXPECT_EQ(extract(package, {.maxTotalSize = 600}), 0);
}

TEST_P(ArchiveExtractionTest, TellsAFullDiskAsOne)
{
    // The content below is 200000 bytes, about three times what 64k can hold, so writing has to
    // fail partway through the entry.
    const SmallDisk disk(output, "64k");
    const std::string content = support::randomBytes(200000);
    PackageWriter::write(package, GetParam(), {{"pelmora/pelmora", content}});

    EXPECT_EQ(extract(package), isSevenZip() ? 7 : 8);
    // The message has to tell a full disk apart from a limit passed, since the user can act on the
    // first by freeing space.
    EXPECT_THAT(recorder.messages, testing::ElementsAre(testing::HasSubstr("not enough space on the disk")));
    EXPECT_THAT(support::listFiles(output), testing::IsEmpty()) << "no part file is left behind";
}

// The names become part of the test names, where the framework takes only letters, digits and
// underscores, so 7z is spelled out in letters.
INSTANTIATE_TEST_SUITE_P(Formats, ArchiveExtractionTest, testing::Values(PackageWriter::SevenZip, PackageWriter::Zip),
                         [](const auto& info) { return info.param == PackageWriter::SevenZip ? "SevenZip" : "Zip"; });

} // namespace
