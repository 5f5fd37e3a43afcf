#include "MainFixture.h"

#include <Base/core/ApplicationDatabase.h>
#include <support/LibraryHolders.h>
#include <support/Process.h>

#include <fstream>

namespace {

using namespace test;

class AppDatabaseTest : public MainFixture
{
protected:
    AppDatabaseTest() { std::filesystem::create_directories(folder()); }

    static std::filesystem::path folder() { return QDir::homePath().toStdString() + "/Videos/Pelmora"; }
    static std::filesystem::path database() { return folder() / "..app.sqlite"; }

    static std::string bytes(const std::filesystem::path& file)
    {
        std::ifstream stream(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(stream), {}};
    }

    static std::vector<std::string> backups()
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder()))
            if (entry.path().filename().string().starts_with("..app_"))
                names.push_back(entry.path().filename().string());
        return names;
    }
};

TEST_F(AppDatabaseTest, aDamagedDatabaseIsToldAndMovedAsideForAnEmptyOneOnlyWhenAsked)
{
    std::ofstream(database()) << std::string(4096, 'x');
    const std::string before = bytes(database());
    start();
    EXPECT_TRUE(m_main->appDatabaseFailed());
    EXPECT_EQ(m_main->appDatabaseFailure(), Main::Damaged);
    EXPECT_THAT(backups(), testing::IsEmpty());
    EXPECT_EQ(bytes(database()), before);

    ASSERT_TRUE(m_main->resetAppDatabase());
    ASSERT_TRUE(support::waitUntil([&] { return !m_main->appDatabaseOpening(); }));
    EXPECT_FALSE(m_main->appDatabaseFailed());
    ASSERT_EQ(backups().size(), 1u);
    EXPECT_EQ(bytes(folder() / backups().front()), before);
    EXPECT_FALSE(m_main->resetAppDatabase()) << "a sound database is moved aside";
    end();
    EXPECT_EQ(support::run({"sqlite3", database().string(), "PRAGMA integrity_check;"}), "ok\n");
}

TEST_F(AppDatabaseTest, aLockedDatabaseIsLeftAsItIs)
{
    support::run({"sqlite3", database().string(), "CREATE TABLE kept(value); INSERT INTO kept VALUES (42);"});
    const support::Hold lock = support::exclusiveLockOfAnotherProgram(database());
    const std::string before = bytes(database());

    start();
    EXPECT_EQ(m_main->appDatabaseFailure(), Main::FileInUse);
    EXPECT_THAT(backups(), testing::IsEmpty());
    EXPECT_EQ(bytes(database()), before);
}

TEST_F(AppDatabaseTest, aDatabaseThatCannotBeWrittenIsToldAndLeftAsItIs)
{
    {
        start(); // makes a sound database
        end();
    }
    const std::string before = bytes(database());
    const support::Hold readOnly = support::readOnlyMount(database());

    start();
    EXPECT_TRUE(m_main->appDatabaseFailed());
    EXPECT_EQ(m_main->appDatabaseFailure(), Main::NotWritable);
    EXPECT_THAT(backups(), testing::IsEmpty());
    end();
    EXPECT_EQ(bytes(database()), before);
}

TEST_F(AppDatabaseTest, anotherProgramsDatabaseIsLeftAsItIs)
{
    support::run({"sqlite3", database().string(), "CREATE TABLE users(name); INSERT INTO users VALUES ('ann');"});
    const std::string before = bytes(database());

    start();
    EXPECT_TRUE(m_main->appDatabaseFailed());
    EXPECT_EQ(m_main->appDatabaseFailure(), Main::ForeignFile);
    EXPECT_FALSE(m_main->resetAppDatabase());
    EXPECT_THAT(backups(), testing::IsEmpty());
    m_main.reset();
    EXPECT_EQ(bytes(database()), before);
    for (const char* journal : {"-wal", "-shm", "-journal"})
        EXPECT_FALSE(std::filesystem::exists(database().string() + journal)) << journal;
}

} // namespace
