#include "MainFixture.h"

#include <Base/core/EndDeadline.h>
#include <support/ChildCase.h>
#include <support/Files.h>
#include <support/HeldSyncs.h>

#include <algorithm>
#include <iterator>

namespace {

using namespace test;

constexpr char caseVariable[] = "PELMORA_END_CASE";

/// Ends the window's view models while the disk holds a piece of the end's work past the end's wait; the disk is let go
/// only once the exit's cleanup is done, when what the end gave up goes on.
class EndChild : public MainFixture
{
public:
    /// Makes the library while the disk holds it: the core's task that loads it waits for the disk.
    void endWhileTheLibraryIsMade()
    {
        const support::HeldSyncs& disk = heldDisk();
        create();
        endOnceTheDiskHolds(disk, outputFolder() / "data.sqlite");
    }

    /// Saves a post while the disk holds its file.
    void endWhileADownloadIsSaved()
    {
        start();
        const support::HeldSyncs& disk = heldDisk();
        paste(m_post.link());
        endOnceTheDiskHolds(disk, outputFolder() / "Single videos");
    }

    /// Moves the library to another folder while the disk holds the close of the one it leaves.
    void endWhileTheLibraryLeftCloses()
    {
        start();
        paste(m_post.link());
        ASSERT_TRUE(support::waitUntil([&] { return singleStack().state() == SingleMediaStack::DoneState; }));
        const std::filesystem::path left = outputFolder();
        const support::HeldSyncs& disk = heldDisk();
        ASSERT_TRUE(m_main->settingsViewModel()->resetOutputFolder(support::makeTemporaryFolder().c_str()));
        endOnceTheDiskHolds(disk, left / "data.sqlite");
    }

private:
    /// A disk that stops answering, never let go but after the exit.
    static const support::HeldSyncs& heldDisk() { return *new support::HeldSyncs; }

    /// Waits until the disk holds a sync of a file whose path begins with `start`, and ends as the program does.
    void endOnceTheDiskHolds(const support::HeldSyncs& disk, const std::filesystem::path& start)
    {
        ASSERT_TRUE(support::waitUntil([&] {
            return std::ranges::any_of(disk.heldFiles(),
                                       [&](const std::string& file) { return file.starts_with(start.string()); });
        })) << start;
        support::markQuitting();
        // As the program, once its event loop has ended.
        Base::EndDeadline::begin();
        m_main.reset();
    }
};

const struct EndCase
{
    const char* name;
    void (EndChild::*step)();
} endCases[] = {
    {"the making of the library", &EndChild::endWhileTheLibraryIsMade},
    {"a download's file", &EndChild::endWhileADownloadIsSaved},
    {"the close of the library left for another folder", &EndChild::endWhileTheLibraryLeftCloses},
};

/// Run by `End.WhatTheEndGaveUpOnTheDiskEndsWholeWhenTheDiskAnswersDuringTheExitsCleanup` in a process of its own
/// for each case, which it names.
TEST_F(EndChild, EndsWhileTheDiskHoldsIt)
{
    const std::string name = qEnvironmentVariable(caseVariable).toStdString();
    const auto found = std::ranges::find(endCases, name, &EndCase::name);
    ASSERT_NE(found, std::end(endCases)) << "no such case: " << name;
    (this->*found->step)();
}

/// Run after `EndsWhileTheDiskHoldsIt` in its home: the next start opens the library.
TEST_F(EndChild, StartsAgain)
{
    start();
}

TEST(End, WhatTheEndGaveUpOnTheDiskEndsWholeWhenTheDiskAnswersDuringTheExitsCleanup)
{
    for (const auto& [name, step] : endCases) {
        const std::string caseSetting = std::string(caseVariable) + "=" + name;
        const std::string homeSetting = "HOME=" + support::makeFreshHome().string();
        const support::ChildEnd end = support::runChildCase(
            {caseSetting, homeSetting, std::string(support::HeldSyncs::letGoAfterTheExitVariable) + "=1"},
            "EndChild.EndsWhileTheDiskHoldsIt");
        EXPECT_EQ(end.exitCode, 0) << name << ":\n" << end.output << end.errors;
        EXPECT_THAT(end.output, testing::HasSubstr("settled")) << name << ": the threads held did not settle";

        const support::ChildEnd next = support::runChildCase({caseSetting, homeSetting}, "EndChild.StartsAgain");
        EXPECT_EQ(next.exitCode, 0) << name << ", the next start:\n" << next.output << next.errors;
    }
}

} // namespace
