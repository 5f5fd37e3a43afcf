#include <corvane/utils/Log.h>

#include <support/Files.h>

#include <gmock/gmock.h>

#include <fstream>

using namespace corvane;
using testing::UnorderedElementsAre;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto day = 24h;

/// A file of `size` bytes, last written `age` ago.
void write(const fs::path& path, std::size_t size, fs::file_time_type::duration age)
{
    std::ofstream(path) << std::string(size, 'x');
    fs::last_write_time(path, fs::file_time_type::clock::now() - age);
}

std::vector<std::string> names(const fs::path& folder)
{
    std::vector<std::string> result;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        result.push_back(entry.path().filename().string());
    return result;
}

TEST(LogFiles, EarlierRunsGoByAgeAndThenTheOldestByTotalSizeOthersStay)
{
    const fs::path folder = support::makeTemporaryFolder();
    write(folder / "app_2026_12_28__10_00_00+0000.log", 10, 1h);
    write(folder / "app_2026_12_24__10_00_00+0000.log", 30, 5 * day);
    write(folder / "app_2026_12_19__10_00_00+0000.log", 10, 10 * day); // beyond the size
    write(folder / "app_2026_11_29__10_00_00+0000.log", 1, 30 * day);  // beyond the age
    // Not the log's own files.
    write(folder / "web_2026_10_01__10_00_00+0000.log", 1, 90 * day);
    write(folder / "app_notes.txt", 1, 90 * day);
    write(folder / "app.log", 1, 90 * day);
    fs::create_directory(folder / "app_old.log");
    fs::last_write_time(folder / "app_old.log", fs::file_time_type::clock::now() - 90 * day);

    removeOldLogFiles(folder, "app", {.age = 28 * day, .totalBytes = 45});
    EXPECT_THAT(names(folder),
                UnorderedElementsAre("app_2026_12_28__10_00_00+0000.log", "app_2026_12_24__10_00_00+0000.log",
                                     "web_2026_10_01__10_00_00+0000.log", "app_notes.txt", "app.log", "app_old.log"));

    // A large file that does not fit takes no older file with it.
    write(folder / "app_2026_12_29__10_00_00+0000.log", 100, 2h);
    removeOldLogFiles(folder, "app", {.age = 28 * day, .totalBytes = 45});
    EXPECT_THAT(names(folder),
                UnorderedElementsAre("app_2026_12_28__10_00_00+0000.log", "app_2026_12_24__10_00_00+0000.log",
                                     "web_2026_10_01__10_00_00+0000.log", "app_notes.txt", "app.log", "app_old.log"));

    // A missing folder is no error.
    removeOldLogFiles(folder / "missing", "app");
}

TEST(LogFiles, AStartRemovesTheFilesOfRunsWeeksAgoBeforeItOpensItsOwn)
{
    const fs::path folder = support::makeTemporaryFolder();
    write(folder / "app_2026_10_01__10_00_00+0000.log", 100, 90 * day);
    write(folder / "app_2026_12_28__10_00_00+0000.log", 100, 1h);

    initLogging(folder, "app");
    writeLog("started");
    shutdownLogging();
    EXPECT_THAT(names(folder), UnorderedElementsAre("app_2026_12_28__10_00_00+0000.log",
                                                    fs::path(logFilePath("app")).filename().string()));
}

TEST(LogFiles, ARunThatLogsMuchGoesOnInNewFilesAndKeepsWhatTheTotalSizeAllows)
{
    constexpr std::uintmax_t fileBytes = 1000;
    constexpr int records = 200;
    struct Case
    {
        const char* what;
        std::uintmax_t totalBytes;
    };
    for (const Case& test : {Case{"room for all", 1'000'000}, Case{"room for a few files", 3 * fileBytes}}) {
        SCOPED_TRACE(test.what);
        const fs::path folder = support::makeTemporaryFolder();
        initLogging(folder, "app", Severity::Info,
                    {.age = 28 * day, .totalBytes = test.totalBytes, .fileBytes = fileBytes});
        for (int record = 0; record < records; ++record) {
            writeLog("record " + std::to_string(record) + " " + std::string(60, 'x'));
            // Each record reaches the file on its own: the file changes between two records.
            flushLogging();
        }
        const std::string current = logFilePath("app");
        shutdownLogging();

        std::string all;
        std::uintmax_t total = 0;
        const std::vector<std::string> files = names(folder);
        for (const std::string& name : files) {
            const std::string text = support::readFile(folder / name);
            // A file takes records until it holds `fileBytes`.
            EXPECT_LT(text.size(), fileBytes + 200) << name;
            total += text.size();
            all += text;
        }
        EXPECT_THAT(support::readFile(current), testing::HasSubstr("record " + std::to_string(records - 1) + " "));
        if (test.totalBytes > records * 200) {
            EXPECT_GT(files.size(), 5u);
            for (int record = 0; record < records; ++record)
                EXPECT_THAT(all, testing::HasSubstr("record " + std::to_string(record) + " ")) << record;
        } else {
            EXPECT_GE(files.size(), 2u);
            // Beyond it by no more than the one record that filled the last file.
            EXPECT_LT(total, test.totalBytes + 200);
            EXPECT_THAT(all, testing::Not(testing::HasSubstr("record 0 ")));
        }
    }
}

} // namespace
