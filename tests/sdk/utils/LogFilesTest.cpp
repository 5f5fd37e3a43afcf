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

} // namespace
