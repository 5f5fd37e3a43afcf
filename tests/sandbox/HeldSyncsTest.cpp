#include <support/Files.h>
#include <support/HeldSyncs.h>
#include <support/Wait.h>

#include <gmock/gmock.h>

#include <optional>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

TEST(HeldSyncs, ASyncLetGoPassesThoughTheDiskIsHeldAgainBeforeItsThreadRuns)
{
    const int file = ::open((support::makeTemporaryFolder() / "file").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(file, 0);
    std::optional<support::HeldSyncs> disk(std::in_place);
    std::thread syncing([file] { ::fsync(file); });
    ASSERT_TRUE(support::waitUntil([&] { return disk->held() == 1; }));

    // As a test that holds the disk in each of its rows: the next row holds it again at once.
    disk.reset();
    support::HeldSyncs again;
    EXPECT_TRUE(support::waitUntil([&] { return again.held() == 0; })) << "the sync that was let go is held again";
    again.release();
    syncing.join();
    ::close(file);
}

} // namespace
